// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QPlainTextEdit;

namespace tarven {

// The text of a plain text control as it is saved. QPlainTextEdit::toPlainText() turns every
// no-break space into a blank, which would change every 0xA0 byte of a file that passes through
// the control; this keeps the text as it stands and makes the line and paragraph separators
// '\n' (Shift+Enter types a line separator).
QString plainTextOf(const QPlainTextEdit& control);

} // namespace tarven
