// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell_texts.h"

#include "platform/file_names.h"

namespace tarven::app {

QString windowCaptionFor(const QString& directory) {
    // A name that is not UTF-8 reads as the lists show it.
    return QStringLiteral(":: T A R V E N :: - ") + names::shown(directory);
}

QStringList consoleStartLines() {
    return {QStringLiteral(" :: T A R V E N ::.. "), QStringLiteral("  Console Subsystem."),
            QStringLiteral(" { This version as not real functions }"), QStringLiteral(">")};
}

} // namespace tarven::app
