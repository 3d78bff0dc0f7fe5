// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The everyday aids of a code view: line numbers and the caret's line, brace matching,
// indentation kept on Enter, Tab and Shift+Tab on selected lines, comments toggled, zoom.
class QObject;

namespace tarven {

class ScintillaEdit;

// Frees the keys QScintilla binds of its own that the window's commands take (Ctrl+/,
// Ctrl+plus, Ctrl+minus): a view's bound keys would otherwise never reach a shortcut.
void freeWindowKeys(ScintillaEdit& edit);

// Brace matching, Enter keeping the line's indentation, Tab indenting the lines of a selection
// that spans lines (a tab still replaces a selection inside one line), Shift+Tab outdenting;
// and the window's keys freed.
void setUpCodeEditing(ScintillaEdit& edit);

// The line-number margin beside the text and the caret's line shaded, or neither.
void showLineAids(ScintillaEdit& edit, bool shown);
bool lineAidsShown(const ScintillaEdit& edit);

// Comments the lines of the selection (or the caret's line) out, or back in, as one undo step;
// the same lines stay selected.
void toggleLineComments(ScintillaEdit& edit);

// Zoom in or out one step, or back to the designed size.
void zoomIn(ScintillaEdit& edit);
void zoomOut(ScintillaEdit& edit);
void zoomReset(ScintillaEdit& edit);

} // namespace tarven
