// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the editor's text back: only what was edited, never over another program's change.
#include "app/tform1.h"

#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

using namespace tarven;

TForm1::EditorWrite TForm1::writeEditorBack(QString& reason, EmptyText empty) {
    // An emptied editor is written only when asked for (the autosave has always skipped it).
    if (session().editPath.isEmpty() || (qcedit->textLength() == 0 && empty == EmptyText::Keep))
        return EditorWrite::Unchanged;
    const workspace::WriteBackResult result = workspace::writeBack(*qcedit, session().editPath);
    if (result.outcome == EditorWrite::KeptBeside)
        addLog(workspace::keptBesideLine(session().editPath, result.copy,
                                         QStringLiteral("the editor's text")));
    // Saved: its recovery copy goes at once.
    if (result.outcome == EditorWrite::Written)
        keepRecoveryCopies();
    reason = result.reason;
    return result.outcome;
}
