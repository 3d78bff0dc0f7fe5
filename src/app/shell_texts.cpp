// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell_texts.h"

namespace tarven::app {

QString windowCaptionFor(const QString& directory) {
    return QStringLiteral(":: T A R V E N :: - ") + directory;
}

QStringList consoleStartLines() {
    return {QStringLiteral(" :: T A R V E N ::.. "), QStringLiteral("  Console Subsystem."),
            QStringLiteral(" { This version as not real functions }"), QStringLiteral(">")};
}

} // namespace tarven::app
