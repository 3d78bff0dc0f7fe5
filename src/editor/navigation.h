// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace tarven::editor {

// Where the text search starts: one character past the end of the selection when the find box
// asked for the next hit (so a hit that begins right where the selection ends is skipped, and a
// caret at 0 with nothing selected searches from 1), otherwise the top of the text.
int searchStart(bool findNext, int selStart, int selLength);

// The line-number box's text as a whole number: decimal digits with an optional sign, blanks
// around it allowed, within the range of a 32-bit integer. Anything else throws TarvenError
// "'<text>' is not a valid integer value", the message of the platform's own conversion.
int lineNumberFromText(const QString& text);

// The line that go-to-line moves to: numbers below 0 go to the first line, numbers at or past
// the line count to the end of the text (line lineCount, which starts at the text's end).
int lineToGoTo(int number, int lineCount);

} // namespace tarven::editor
