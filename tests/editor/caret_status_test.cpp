// SPDX-License-Identifier: GPL-3.0-or-later
// The caret status "[line/count]" and the edit marker on the "&Edit" tab, driven with real keys
// and mouse buttons in the editor.
#include "editor/caret_status_text.h"
#include "support/editor_page.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QStatusBar>

using tarven::test::EditorPage;

namespace {

QString status(EditorPage& page) {
    return ui(page).editbar->currentMessage();
}

} // namespace

class CaretStatusTest : public QObject {
    Q_OBJECT
private slots:
    void statusBeforeTheKeyActs_data();
    void statusBeforeTheKeyActs();
    void statusAfterTheMouseButton();
    void statusOfADragOnRelease();
    void statusText_data();
    void statusText();
    void markerOnKeysThatTypeACharacter_data();
    void markerOnKeysThatTypeACharacter();
    void markerNamesTheEditedFile();
};

void CaretStatusTest::statusBeforeTheKeyActs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownNext");
    const QString two = QStringLiteral("ab\ncd");
    QTest::addRow("empty editor") << "" << 0 << 0 << int(Qt::Key_Shift) << "[1/1]"
                                  << "[1/1]";
    QTest::addRow("end of two lines") << two << 6 << 6 << int(Qt::Key_End) << "[2/3]"
                                      << "[2/3]";
    QTest::addRow("after a final break") << "ab\ncd\n"
                                         << 8 << 8 << int(Qt::Key_Shift) << "[3/3]"
                                         << "[3/3]";
    // Taken before the key moves the caret: the next key shows where it went.
    QTest::addRow("down from the first line") << two << 1 << 1 << int(Qt::Key_Down) << "[1/3]"
                                              << "[2/3]";
    // Enter moves the caret to a third line, but the new final break adds nothing to the count, so
    // the next status is "[3/3]" and not "[3/4]".
    QTest::addRow("Enter at the end") << two << 6 << 6 << int(Qt::Key_Return) << "[2/3]"
                                      << "[3/3]";
    QTest::addRow("a letter") << two << 0 << 0 << int(Qt::Key_X) << "[1/3]"
                              << "[1/3]";
    // The later end of a selection from line 2 to line 5 (counted from 1), made either way.
    const QString six = QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6");
    QTest::addRow("selection downward") << six << 4 << 17 << int(Qt::Key_Shift) << "[5/7]"
                                        << "[5/7]";
    QTest::addRow("selection upward") << six << 17 << 4 << int(Qt::Key_Control) << "[5/7]"
                                      << "[5/7]";
}

void CaretStatusTest::statusBeforeTheKeyActs() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, key);
    EditorPage page;
    page.setText(text);
    page.select(anchor, caret);
    QCOMPARE(status(page), QString());
    QTest::keyClick(ui(page).qcedit, Qt::Key(key));
    QFETCH(QString, shown);
    QCOMPARE(status(page), shown);
    QTest::keyClick(ui(page).qcedit, Qt::Key_Shift);
    QFETCH(QString, shownNext);
    QCOMPARE(status(page), shownNext);
}

void CaretStatusTest::statusAfterTheMouseButton() {
    EditorPage page;
    page.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    QTest::mousePress(ui(page).qcedit->viewport(), Qt::LeftButton, {}, page.pointOfLine(6));
    QCOMPARE(ui(page).qcedit->SelStart(), ui(page).qcedit->positionOfLine(6));
    QCOMPARE(status(page), QStringLiteral("[7/10]"));
    ui(page).editbar->clearMessage();
    QTest::mouseRelease(ui(page).qcedit->viewport(), Qt::LeftButton, {}, page.pointOfLine(6));
    QCOMPARE(status(page), QStringLiteral("[7/10]"));
    // Any button writes it.
    QTest::mouseClick(ui(page).qcedit->viewport(), Qt::RightButton, {}, page.pointOfLine(2));
    QVERIFY(status(page).endsWith(QStringLiteral("/10]")));
}

void CaretStatusTest::statusOfADragOnRelease() {
    EditorPage page;
    page.setText(QStringLiteral("a1\na2\na3\na4\na5\na6"));
    QTest::mouseClick(ui(page).qcedit->viewport(), Qt::LeftButton, {}, page.pointOfLine(1));
    QCOMPARE(status(page), QStringLiteral("[2/7]"));
    // Shift and a click on line 5 make a selection from line 2: the release shows its later end.
    QTest::mousePress(ui(page).qcedit->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      page.pointOfLine(4, 1));
    QTest::mouseRelease(ui(page).qcedit->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                        page.pointOfLine(4, 1));
    QVERIFY(ui(page).qcedit->SelLength() > 0);
    QCOMPARE(status(page), QStringLiteral("[5/7]"));
}

// The function takes a line counted from 0 and the plain line count, and adds one to both. The
// last row starts from the largest 32-bit int, so the sum has to be made in a wider type; in int
// it would overflow.
void CaretStatusTest::statusText_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << 0 << 0 << "[1/1]";
    QTest::addRow("no leading zeros or blanks") << 99 << 100000 << "[100/100001]";
    QTest::addRow("largest count") << 2147483646 << 2147483647 << "[2147483647/2147483648]";
}

void CaretStatusTest::statusText() {
    QFETCH(int, line);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(tarven::editor::caretStatusText(line, count), text);
}

void CaretStatusTest::markerOnKeysThatTypeACharacter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The key's text as a desktop's keyboard gives it; a null text leaves it to QTest.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marks");
    // A default-made QString is null, not just empty, and the test picks its way of sending the
    // key by that. An empty but non-null text would be sent as the key's own text.
    const QString byQTest;
    QTest::addRow("letter") << int(Qt::Key_A) << 0 << byQTest << true;
    // The mark follows the key and not a change in the text: Escape and Ctrl+C set it though they
    // type nothing visible, while Delete in the middle of a word does not.
    QTest::addRow("Escape") << int(Qt::Key_Escape) << 0 << byQTest << true;
    QTest::addRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << byQTest << true;
    QTest::addRow("Ctrl+C, text ETX")
        << int(Qt::Key_C) << int(Qt::ControlModifier) << QStringLiteral("\x03") << true;
    QTest::addRow("Enter") << int(Qt::Key_Return) << 0 << byQTest << true;
    QTest::addRow("Backspace") << int(Qt::Key_Backspace) << 0 << byQTest << true;
    QTest::addRow("Tab") << int(Qt::Key_Tab) << 0 << byQTest << true;
    QTest::addRow("Delete") << int(Qt::Key_Delete) << 0 << byQTest << false;
    // X11 keyboards give Delete the text DEL; it still types no character.
    QTest::addRow("Delete, text DEL")
        << int(Qt::Key_Delete) << 0 << QStringLiteral("\x7f") << false;
    QTest::addRow("Left") << int(Qt::Key_Left) << 0 << byQTest << false;
    QTest::addRow("Right") << int(Qt::Key_Right) << 0 << byQTest << false;
    QTest::addRow("Up") << int(Qt::Key_Up) << 0 << byQTest << false;
    QTest::addRow("Down") << int(Qt::Key_Down) << 0 << byQTest << false;
    QTest::addRow("Home") << int(Qt::Key_Home) << 0 << byQTest << false;
    QTest::addRow("End") << int(Qt::Key_End) << 0 << byQTest << false;
    QTest::addRow("F5") << int(Qt::Key_F5) << 0 << byQTest << false;
    QTest::addRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << byQTest
                                 << false;
}

void CaretStatusTest::markerOnKeysThatTypeACharacter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, marks);
    EditorPage page;
    page.load(QStringLiteral("weapons.qc"), "float x;\r\nfloat y;\r\n");
    page->setManagerCaption(TForm1::PageEdit, QStringLiteral("&Edit weapons.qc"));
    page.select(3, 3);
    if (text.isNull())
        QTest::keyClick(ui(page).qcedit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::sendKeyEvent(QTest::Click, ui(page).qcedit, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
    QCOMPARE(page->managerCaption(TForm1::PageEdit),
             marks ? QStringLiteral("[ &Edit weapons.qc]") : QStringLiteral("&Edit weapons.qc"));
}

void CaretStatusTest::markerNamesTheEditedFile() {
    EditorPage page;
    // No file loaded: nothing between the blank and the bracket.
    QTest::keyClick(ui(page).qcedit, Qt::Key_Q);
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit ]"));
    page.load(QStringLiteral("sub/defs.qc"), "void() main = {};\r\n");
    page->setManagerCaption(TForm1::PageEdit, QStringLiteral("&Edit defs.qc"));
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("abc"));
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit defs.qc]"));
    // Set again on every key, whatever the caption was.
    page->setManagerCaption(TForm1::PageEdit, QStringLiteral("other"));
    QTest::keyClick(ui(page).qcedit, Qt::Key_Escape);
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit defs.qc]"));
}

TARVEN_TEST(CaretStatusTest);

#include "caret_status_test.moc"
