// SPDX-License-Identifier: GPL-3.0-or-later
// The text search, the find box, go-to-line and the head line, driven with real keys.
#include "editor/navigation.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/error.h"
#include "support/editor_page.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QStatusBar>

using tarven::test::EditorPage;
using tarven::test::MessageBoxAnswerer;

// Drives the editor page through key presses and mouse clicks and checks how the text search, the
// go-to-line box and the head-line box move the selection, the focus and the log. Qt Test pairs
// each slot with the _data slot of the same name and runs it once per row. The slots share no
// state: each one that needs a window builds its own EditorPage, sets text and selection, sends
// the keys, then reads the widgets back. Selection offsets count a line break as two characters,
// although the texts here are written with a bare \n.
class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void findBoxSearchesOnward_data();
    void findBoxSearchesOnward();
    void findBoxAgainFindsTheNextOccurrence();
    void emptyBoxesDoNothingOnEnter();
    void definitionPickSearchesFromTheTop();
    void enterInTheDefinitionBoxSearchesFromTheTop();
    void goToLine_data();
    void goToLine();
    void goToLineWithNoNumber_data();
    void goToLineWithNoNumber();
    void lineNumberForms_data();
    void lineNumberForms();
    void headLine_data();
    void headLine();
    void toolsLeaveTheStatusAndTheTabAlone();
};

// Anchor and caret go in before the search; hitStart and hitLength are the selection expected
// afterwards. A row without a hit expects its old selection back, so its last two numbers repeat
// what the first two describe.
void SearchTest::findBoxSearchesOnward_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("hitStart");
    QTest::addColumn<int>("hitLength");
    // The search starts one past the end of the selection.
    QTest::addRow("adjacent occurrence skipped") << "foofoo foo" << 0 << 3 << "foo" << 7 << 3;
    // The end of the selection counts, not the caret. Counting from the caret at 0 would start the
    // search at 1 and find the "foo" at 3; the end is 3, so it starts at 4 and finds the one at 7.
    QTest::addRow("backward selection, same rule") << "foofoo foo" << 3 << 0 << "foo" << 7 << 3;
    QTest::addRow("caret at 0 skips a hit at 0") << "foo bar foo" << 0 << 0 << "foo" << 8 << 3;
    QTest::addRow("only a hit at 0: nothing") << "foo bar" << 0 << 0 << "foo" << 0 << 0;
    QTest::addRow("letter case ignored") << "x Weapon" << 0 << 0 << "wEAPON" << 2 << 6;
    QTest::addRow("inside words") << "x avoid" << 0 << 0 << "void" << 3 << 4;
    // "ab" fills 0 and 1, the break 2 and 3, "cd " 4 to 6, so "foo" stands at 7. Counting the
    // break as one character would give 6.
    QTest::addRow("line breaks count two") << "ab\ncd foo" << 0 << 0 << "foo" << 7 << 3;
    QTest::addRow("hit on the last line") << "a\nb\nc\nnext" << 1 << 1 << "NEXT" << 9 << 4;
    QTest::addRow("not there: selection kept") << "alpha beta" << 2 << 4 << "gamma" << 2 << 2;
    QTest::addRow("no wrap to the top") << "foo x foo" << 6 << 9 << "foo" << 6 << 3;
    // One past the end is 4 here, beyond a text of length 3. The search has to cope with such a
    // start and leave the selection alone.
    QTest::addRow("selection to the very end") << "foo" << 0 << 3 << "foo" << 0 << 3;
}

void SearchTest::findBoxSearchesOnward() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, what);
    EditorPage page;
    page.setText(text);
    page.select(anchor, caret);
    EditorPage::typeAndEnter(ui(page).findedit, what);
    QFETCH(int, hitStart);
    QFETCH(int, hitLength);
    QCOMPARE(ui(page).qcedit->SelStart(), hitStart);
    QCOMPARE(ui(page).qcedit->SelLength(), hitLength);
    // In every case the focus goes to the editor; the find box keeps its text and the
    // definition box's field holds it.
    QCOMPARE(QApplication::focusWidget(), ui(page).qcedit);
    QCOMPARE(ui(page).findedit->text(), what);
    QCOMPARE(ui(page).com->currentText(), what);
    QCOMPARE(ui(page).qcedit->crlfText(), QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

void SearchTest::findBoxAgainFindsTheNextOccurrence() {
    EditorPage page;
    page.setText(QStringLiteral("self\nself.health\nSELF\nother"));
    const QList<int> hits = {6, 19};
    for (int hit : hits) {
        // Back into the box with the mouse, then Enter.
        QTest::mouseClick(ui(page).findedit, Qt::LeftButton);
        if (ui(page).findedit->text().isEmpty())
            QTest::keyClicks(ui(page).findedit, QStringLiteral("self"));
        QTest::keyClick(ui(page).findedit, Qt::Key_Return);
        QCOMPARE(ui(page).qcedit->SelStart(), hit);
        QCOMPARE(ui(page).qcedit->SelText(), ui(page).qcedit->crlfText().mid(hit, 4));
    }
    // Past the last one: nothing more, and no wrap to the first.
    QTest::mouseClick(ui(page).findedit, Qt::LeftButton);
    QTest::keyClick(ui(page).findedit, Qt::Key_Return);
    QCOMPARE(ui(page).qcedit->SelStart(), 19);
    QCOMPARE(ui(page).qcedit->SelLength(), 4);
    QCOMPARE(QApplication::focusWidget(), ui(page).qcedit);
}

void SearchTest::emptyBoxesDoNothingOnEnter() {
    EditorPage page;
    page.setText(QStringLiteral("ab\ncd"));
    page.select(1, 2);
    page.fixture().markLog();
    for (QWidget* box :
         {static_cast<QWidget*>(ui(page).findedit), static_cast<QWidget*>(ui(page).num),
          static_cast<QWidget*>(ui(page).uptext)}) {
        EditorPage::typeAndEnter(box, QString());
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(ui(page).qcedit->SelStart(), 1);
        QCOMPARE(ui(page).qcedit->SelLength(), 1);
    }
    QCOMPARE(ui(page).qcedit->plainText(), QStringLiteral("ab\ncd"));
    QCOMPARE(page.fixture().newLogLines(), QStringList());
}

void SearchTest::definitionPickSearchesFromTheTop() {
    EditorPage page;
    const QString entry = QStringLiteral("void() W_Attack =");
    page.setText(QStringLiteral("// VOID() w_attack = is below\nvoid() W_Attack =\n{\n};\n"));
    page.select(40, 45);
    ui(page).com->setFocus();
    // The index as a rebuild of this text gives it (one definition line).
    ui(page).com->setEntries({entry});
    // Type-ahead: "v" begins the entry, which is picked and searched for.
    QTest::keyClick(ui(page).com, Qt::Key_V);
    // From the top, whatever was selected, in any letter case: the comment's copy comes first.
    QCOMPARE(ui(page).qcedit->SelStart(), 3);
    QCOMPARE(ui(page).qcedit->SelLength(), int(entry.size()));
    // Typing goes on in the box: the next letter replaced the selected line in the editor.
    QCOMPARE(QApplication::focusWidget(), ui(page).com);
}

void SearchTest::enterInTheDefinitionBoxSearchesFromTheTop() {
    EditorPage page;
    page.setText(QStringLiteral("float x;\nfloat y;"));
    page.select(12, 12);
    ui(page).com->setFocus();
    ui(page).com->setEditText(QStringLiteral("FLOAT"));
    QTest::keyClick(ui(page).com, Qt::Key_Return);
    QCOMPARE(ui(page).qcedit->SelStart(), 0);
    QCOMPARE(ui(page).qcedit->SelLength(), 5);
    QCOMPARE(QApplication::focusWidget(), ui(page).qcedit);
}

// Lines are numbered from 0. In "ab\ncd\nef" they start at 0, 4 and 8, and the text ends at 10.
// The jump selects the one character at its target, or nothing where the text has ended.
void SearchTest::goToLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    const QString three = QStringLiteral("ab\ncd\nef");
    QTest::addRow("0 is the first line") << three << "0" << 0 << 1;
    QTest::addRow("1 is the second line") << three << "1" << 4 << 1;
    QTest::addRow("last line") << three << "2" << 8 << 1;
    QTest::addRow("negative: the top") << three << "-7" << 0 << 1;
    QTest::addRow("line count: the end") << three << "3" << 10 << 0;
    QTest::addRow("far past the end") << three << "100000" << 10 << 0;
    // The final break opens an empty third line at 8, which is also the end of the text, so there
    // is no character left to select.
    QTest::addRow("final break: the end") << "ab\ncd\n"
                                          << "2" << 8 << 0;
    QTest::addRow("empty line") << "ab\n\ncd"
                                << "2" << 6 << 1;
    QTest::addRow("empty editor") << ""
                                  << "5" << 0 << 0;
    QTest::addRow("plus sign") << three << "+1" << 4 << 1;
}

void SearchTest::goToLine() {
    QFETCH(QString, text);
    QFETCH(QString, typed);
    EditorPage page;
    page.setText(text);
    page.select(1, 1);
    page.fixture().markLog();
    EditorPage::typeAndEnter(ui(page).num, typed);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QCOMPARE(ui(page).qcedit->SelStart(), caret);
    QCOMPARE(ui(page).qcedit->SelLength(), selected);
    QCOMPARE(QApplication::focusWidget(), ui(page).qcedit);
    QCOMPARE(ui(page).num->text(), QString());
    QCOMPARE(page.fixture().newLogLines(), QStringList{QStringLiteral("Currado")});
}

void SearchTest::goToLineWithNoNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addRow("letters") << "abc";
    QTest::addRow("decimal point") << "1.5";
    QTest::addRow("sign alone") << "-";
    QTest::addRow("hexadecimal") << "0x10";
    // All digits, but too large for a 32-bit int. It is refused with the message, not clamped to
    // the end as 100000 is in goToLine.
    QTest::addRow("out of range") << "99999999999";
    // A single blank is refused with a message, while a truly empty box is ignored without one.
    QTest::addRow("blank") << " ";
}

void SearchTest::goToLineWithNoNumber() {
    QFETCH(QString, typed);
    EditorPage page;
    page.setText(QStringLiteral("ab\ncd\nef"));
    page.select(4, 6);
    page.fixture().markLog();
    MessageBoxAnswerer answer;
    EditorPage::typeAndEnter(ui(page).num, typed);
    QCOMPARE(answer.seen().size(), 1);
    QCOMPARE(answer.seen().at(0).title, QStringLiteral(":: Tarven ::"));
    QCOMPARE(answer.seen().at(0).icon, QMessageBox::Critical);
    QCOMPARE(answer.seen().at(0).text,
             QStringLiteral("'%1' is not a valid integer value.").arg(typed));
    // Everything as it was: the selection, the box's text, the log.
    QCOMPARE(ui(page).qcedit->SelStart(), 4);
    QCOMPARE(ui(page).qcedit->SelLength(), 2);
    QCOMPARE(ui(page).num->text(), typed);
    QCOMPARE(page.fixture().newLogLines(), QStringList());
}

// These forms are checked on the parser itself, because the editor hides the exact number: every
// negative one lands at the top and every one past the end at the same offset.
void SearchTest::lineNumberForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addRow("digits") << "42" << 42;
    QTest::addRow("blanks around") << "  7 " << 7;
    // Read as octal, this would give 8.
    QTest::addRow("leading zero is decimal") << "010" << 10;
    QTest::addRow("minus") << "-3" << -3;
    QTest::addRow("largest") << "2147483647" << 2147483647;
}

void SearchTest::lineNumberForms() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(tarven::editor::lineNumberFromText(text), number);
}

void SearchTest::headLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("result");
    QTest::addRow("empty editor") << "" << 0 << 0 << "// head\n";
    QTest::addRow("above the first line") << "a\nb" << 3 << 3 << "// head\na\nb";
    // The selection is collapsed first, never replaced.
    QTest::addRow("with a selection") << "alpha\nbeta" << 2 << 9 << "// head\nalpha\nbeta";
}

void SearchTest::headLine() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    EditorPage page;
    const QString path = page.load(QStringLiteral("a.qc"), QByteArray());
    page.setText(text);
    page->setManagerCaption(TForm1::PageEdit, QStringLiteral("&Edit a.qc"));
    ui(page).com->setEntries({QStringLiteral("kept")});
    page.select(anchor, caret);
    page.fixture().markLog();
    EditorPage::typeAndEnter(ui(page).uptext, QStringLiteral("// head"));
    QFETCH(QString, result);
    QCOMPARE(ui(page).qcedit->plainText(), result);
    // The caret right after the inserted line break.
    QCOMPARE(ui(page).qcedit->SelStart(), 9);
    QCOMPARE(ui(page).qcedit->SelLength(), 0);
    QCOMPARE(ui(page).uptext->text(), QString());
    // No marker, no index rebuild, no log line.
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit a.qc"));
    QCOMPARE(ui(page).com->entries(), QStringList{QStringLiteral("kept")});
    QCOMPARE(page.fixture().newLogLines(), QStringList());
}

void SearchTest::toolsLeaveTheStatusAndTheTabAlone() {
    EditorPage page;
    page.setText(QStringLiteral("one\ntwo\nthree\n"));
    QCOMPARE(ui(page).editbar->currentMessage(), QString());
    EditorPage::typeAndEnter(ui(page).findedit, QStringLiteral("three"));
    EditorPage::typeAndEnter(ui(page).num, QStringLiteral("1"));
    EditorPage::typeAndEnter(ui(page).uptext, QStringLiteral("head"));
    QCOMPARE(ui(page).editbar->currentMessage(), QString());
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit"));
}

TARVEN_TEST(SearchTest);

#include "search_test.moc"
