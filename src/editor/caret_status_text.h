// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace tarven::editor {

// The editor's status text: "[" caret line + 1 "/" line count + 1 "]", the caret line counted
// from 0 and the count leaving out an empty last line after a final line break.
QString caretStatusText(int caretLine, int lineCount);

// The "&Edit" tab's caption once the editor has been typed into: "[ &Edit " + the file name part
// of the edited path + "]" (nothing between the blank and the bracket when no file is loaded).
QString editMarkerCaption(const QString& editPath);

// The tab's caption for a file just loaded or saved: "&Edit " + its file name part.
QString editCaption(const QString& editPath);

} // namespace tarven::editor
