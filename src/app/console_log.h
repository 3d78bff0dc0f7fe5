// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/shell_texts.h"

namespace tarven {
class Memo;

// The console log's look and its four start lines; its font (System 9 pt bold) comes with the
// layout of its page.
void setUpConsoleLog(Memo& log);
// Appends one line; the oldest goes when the log would hold more than its cap. The newest line
// is brought into view whether or not its page shows.
void appendLogLine(Memo& log, const QString& message);

} // namespace tarven
