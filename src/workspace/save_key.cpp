// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's save key (Ctrl+S).
#include "app/tform1.h"

#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

#include <QDir>

void TForm1::Salva1Click(QObject*) {
    // The file written is the one being edited, never the QC list's selection: after a single
    // click the selection is a previewed other file, and writing the editor's text there would
    // overwrite that file with a copy of this one. A failed preview or All-list load says
    // nothing about the editor's text: refusing the key for it left the user believing the
    // file saved. An emptied text is the user's too: the key writes the empty file (the
    // autosave of a switch never does).
    if (session().editPath.isEmpty())
        return;
    QString reason;
    switch (writeEditorBack(reason, EmptyText::Write)) {
    case EditorWrite::Failed:
        addLog(QStringLiteral("Save fail!!: "));
        addLog(reason);
        showFailure(QStringLiteral("Not saved: %1. The text stays in the editor; make the file "
                                   "writable (or free the disk) and press Ctrl+S again.")
                        .arg(reason));
        return;
    case EditorWrite::KeptBeside:
        showFailure(QStringLiteral("%1 was changed by another program: your text is kept in a "
                                   ".mine copy beside it (see the log), and the file is as that "
                                   "program left it.")
                        .arg(QDir::toNativeSeparators(session().editPath)));
        return;
    case EditorWrite::Unchanged:
    case EditorWrite::Written:
        break;
    }
    clearFailure();
    showEditCaption();
    // The index follows the saved text; the picture stays as it is: a repaint here once took the
    // comments' colour off the whole file, lost the selection and cleared the undo history.
    buildIndex();
}
