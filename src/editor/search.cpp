// SPDX-License-Identifier: GPL-3.0-or-later
// The text search, the find box, go-to-line and the head line of the "&Edit" page.
#include "app/tform1.h"

#include "editor/navigation.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

using tarven::enterKey;

void TForm1::comClick(QObject*) {
    const int start =
        tarven::editor::searchStart(session().findNext, qcedit->SelStart(), qcedit->SelLength());
    session().findNext = false;
    const QString what = com->currentText();
    const int length = qcedit->textLength();
    const int hit = start < length ? qcedit->findText(what, start, length - start) : -1;
    if (hit >= 0) {
        qcedit->setFocus();
        qcedit->setSelStart(hit);
        qcedit->setSelLength(static_cast<int>(what.size()));
    }
    // A search that finds nothing still leaves the user in the editor.
    qcedit->setFocus();
}

void TForm1::comKeyPress(QObject*, QChar& Key) {
    if (Key == enterKey && !com->currentText().isEmpty())
        comClick(com);
}

void TForm1::findeditKeyPress(QObject*, QChar& Key) {
    if (Key != enterKey || findedit->text().isEmpty())
        return;
    session().findNext = true;
    // Set from the program: raises no event of the box, so the index is not rebuilt over it.
    com->setEditText(findedit->text());
    comClick(findedit);
}

void TForm1::numKeyPress(QObject*, QChar& Key) {
    if (Key != enterKey || num->text().isEmpty())
        return;
    // A text that is no number stops here, before anything moves: the guard shows the error.
    const int number = tarven::editor::lineNumberFromText(num->text());
    const int line = tarven::editor::lineToGoTo(number, qcedit->lineCount());
    qcedit->setFocus();
    qcedit->setSelStart(qcedit->positionOfLine(line));
    qcedit->setSelLength(1);
    num->clear();
    addLog(QStringLiteral("Currado"));
}

void TForm1::uptextKeyPress(QObject*, QChar& Key) {
    if (Key != enterKey || uptext->text().isEmpty())
        return;
    qcedit->setSelStart(0);
    qcedit->setSelText(uptext->text() + QStringLiteral("\r\n"));
    uptext->clear();
}
