// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Edit" page's own tools: the text search, the find box, go-to-line, the head line, the
// command line, the caret status and the editor's key and mouse handlers.
#include "pages/edit_page.h"

#include "editor/caret_status_text.h"
#include "editor/navigation.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_edit.h"

#include <QStatusBar>

namespace tarven::pages {

void EditPage::comClick() {
    const int start = editor::searchStart(findNext, qcedit->SelStart(), qcedit->SelLength());
    findNext = false;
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

void EditPage::comKeyPress(QChar key) {
    if (key == enterKey && !com->currentText().isEmpty())
        comClick();
}

void EditPage::findeditKeyPress(QChar key) {
    if (key != enterKey || findedit->text().isEmpty())
        return;
    findNext = true;
    // Set from the program: raises no event of the box, so the index is not rebuilt over it.
    com->setEditText(findedit->text());
    comClick();
}

void EditPage::numKeyPress(QChar key) {
    if (key != enterKey || num->text().isEmpty())
        return;
    // A text that is no number stops here, before anything moves: the guard shows the error.
    const int number = editor::lineNumberFromText(num->text());
    const int line = editor::lineToGoTo(number, qcedit->lineCount());
    qcedit->setFocus();
    qcedit->setSelStart(qcedit->positionOfLine(line));
    qcedit->setSelLength(1);
    num->clear();
    emit logLine(QStringLiteral("Currado"));
}

void EditPage::uptextKeyPress(QChar key) {
    if (key != enterKey || uptext->text().isEmpty())
        return;
    qcedit->setSelStart(0);
    qcedit->setSelText(uptext->text() + QStringLiteral("\r\n"));
    uptext->clear();
}

void EditPage::commanderKeyPress(QChar key) {
    if (key != enterKey || commander->text().isEmpty())
        return;
    emit commandEntered(commander->text());
}

void EditPage::showCaretStatus() {
    // The later end of the selection, whichever way it was made.
    const int end = qcedit->SelStart() + qcedit->SelLength();
    editbar->showMessage(editor::caretStatusText(qcedit->lineOfPosition(end), qcedit->lineCount()));
}

void EditPage::showReportMarks(const QList<ReportMark>& marks) {
    std::vector<ScintillaEdit::LineMark> lines;
    lines.reserve(marks.size());
    for (const ReportMark& mark : marks)
        lines.push_back(
            {mark.line - 1, mark.error ? QColor(255, 214, 214) : QColor(255, 243, 196)});
    qcedit->setLineMarks(lines);
}

void EditPage::typingColour() {
    qcedit->setSelectionColor(QColor(0, 0, 255));
}

void EditPage::codexKeyDown() {
    // First the typing colour, before the editor acts on the key; the caret status follows it,
    // so it shows the caret as it was before this key.
    typingColour();
    showCaretStatus();
}

void EditPage::codexKeyPress() {
    emit typedInto();
}

void EditPage::codexMouseDown() {
    showCaretStatus();
}

void EditPage::codexMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    showCaretStatus();
    // A Ctrl+drag selects; only a click points at a name.
    if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier) && qcedit->SelLength() == 0)
        emit definitionWanted();
}

} // namespace tarven::pages
