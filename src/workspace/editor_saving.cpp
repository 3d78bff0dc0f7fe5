// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the editor's text back: the session decides what is written and what is told; these
// run it.
#include "app/tform1.h"

#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

using namespace tarven;

session::WriteBackResult TForm1::writeEditorBack(session::EditorWriteCause cause) {
    if (!session::triesEditorWrite(cause, session().editPath, qcedit->textLength() == 0,
                                   autosaveTicked()))
        return {};
    return session::writeBack(*qcedit, session().editPath);
}

void TForm1::tellEditorWrite(const session::WriteBackNews& news) {
    // Saved: its recovery copy goes at once.
    if (news.saved)
        keepRecoveryCopies();
    for (const QString& line : news.log)
        addLog(line);
    switch (news.bar) {
    case session::WriteBackNews::Bar::Leave:
        break;
    case session::WriteBackNews::Bar::Clear:
        clearFailure();
        break;
    case session::WriteBackNews::Bar::Show:
        showFailure(news.failure);
        break;
    }
    if (news.loadFailed)
        session().loadFailed = *news.loadFailed;
}

bool TForm1::autosaveEditor() {
    EditorWrite outcome = EditorWrite::Unchanged;
    return autosaveEditor(outcome);
}

bool TForm1::autosaveEditor(EditorWrite& outcome) {
    const session::WriteBackResult result = writeEditorBack(session::EditorWriteCause::Autosave);
    outcome = result.outcome;
    const session::WriteBackNews news = session::afterEditorAutosave(result, session().editPath);
    tellEditorWrite(news);
    return news.proceed;
}
