// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/plain_text.h"

#include "platform/text/text_file.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace tarven {

QString plainTextOf(const QPlainTextEdit& control) {
    return text::separatorsToLineBreaks(control.document()->toRawText());
}

} // namespace tarven
