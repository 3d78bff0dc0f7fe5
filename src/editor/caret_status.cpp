// SPDX-License-Identifier: GPL-3.0-or-later
// The caret status on the editor's bottom bar and the edit marker on its tab.
#include "app/tform1.h"

#include "editor/caret_status_text.h"
#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

#include <QStatusBar>

void TForm1::showCaretStatus() {
    // The later end of the selection, whichever way it was made.
    const int end = qcedit->SelStart() + qcedit->SelLength();
    editbar->showMessage(
        tarven::editor::caretStatusText(qcedit->lineOfPosition(end), qcedit->lineCount()));
}

void TForm1::showEditCaption() {
    setManagerCaption(PageEdit, tarven::editor::editCaption(session().editPath));
}

void TForm1::codexKeyDown(QObject*, int, Qt::KeyboardModifiers) {
    // First the typing colour, before the editor acts on the key; the caret status follows it,
    // so it shows the caret as it was before this key.
    typingColour();
    showCaretStatus();
}

void TForm1::codexKeyPress(QObject*, QChar&) {
    setManagerCaption(PageEdit, tarven::editor::editMarkerCaption(session().editPath));
}

void TForm1::codexMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers) {
    showCaretStatus();
}

void TForm1::codexMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers) {
    showCaretStatus();
}
