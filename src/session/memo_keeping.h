// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "session/write_back.h"

#include <QString>
#include <QStringList>

// What becomes of a memo's edited text (the "&Man" page's, the snippets') before a click
// replaces it, and what the window tells after the text was written back. The window runs the
// write and shows what these answer.
namespace tarven::session {

// Before a click loads another file over a memo's text.
enum class BeforeReplacing {
    Replace,   // nothing would be lost
    WriteBack, // autosave ticked and the text has a file: written back as a switch would
    Ask,       // the user chooses (replaceQuestion)
};
BeforeReplacing beforeReplacingMemo(bool holdsUnsavedText, bool autosave, const QString& path);

// The question before the replacement: its text, and whether it offers Save (a text of no
// file offers only Discard and Cancel).
struct MemoQuestion {
    QString text;
    bool offersSave = false;
};
// whose names the text ("the Man memo's text"); next is the file the click loads.
MemoQuestion replaceQuestion(const QString& whose, const QString& path, const QString& next);

// After the memo's save button (or the question's Save).
WriteBackNews afterMemoSave(const WriteBackResult& result, const QString& path,
                            const QString& whose);
// After the autosave before a click that loads next.
WriteBackNews afterMemoAutosave(const WriteBackResult& result, const QString& path,
                                const QString& whose, const QString& next);

} // namespace tarven::session
