// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's save key (Ctrl+S).
#include "app/tform1.h"
#include "pages/edit_page.h"

#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

void TForm1::Salva1Click(QObject*) {
    // The file written is the one being edited, never the QC list's selection: after a single
    // click the selection is a previewed other file, and writing the editor's text there would
    // overwrite that file with a copy of this one. A failed preview or All-list load says
    // nothing about the editor's text: refusing the key for it left the user believing the
    // file saved.
    using tarven::session::EditorWriteCause;
    if (!tarven::session::triesEditorWrite(EditorWriteCause::SaveKey, session().editPath,
                                           qcedit->textLength() == 0, autosaveTicked()))
        return;
    const tarven::session::WriteBackNews news = tarven::session::afterSaveKey(
        writeEditorBack(EditorWriteCause::SaveKey), session().editPath);
    tellEditorWrite(news);
    if (!news.proceed)
        return;
    showEditCaption();
    // The index follows the saved text; the picture stays as it is: a repaint here once took the
    // comments' colour off the whole file, lost the selection and cleared the undo history.
    editPage_->buildIndex();
}
