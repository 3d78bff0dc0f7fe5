// SPDX-License-Identifier: GPL-3.0-or-later
// The rich edit's interface on a QScintilla view: positions that count a line break as two
// over a UTF-8 document, lines, the case-blind search, style bytes from format runs, the style
// typed text takes, loading outside the undo history, and a view that refuses edits while it
// shows a document another view edits.
#include "support/test_registry.h"

#include "platform/controls/scintilla_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

using tarven::FormatRun;
using tarven::ScintillaEdit;

class ScintillaEditTest : public QObject {
    Q_OBJECT

private slots:
    void positionsCountBreaksAsTwo_data();
    void positionsCountBreaksAsTwo();
    void findIsCaseBlindWithinTheRange_data();
    void findIsCaseBlindWithinTheRange();
    void loadingIsNoUndoStep();
    void mergeFormatsGivesEachCharacterItsStyle();
    void typedTextTakesTheCaretStyle();
    void tabTypesATab();
    void typedWindows1252AndComposedText();
    void viewSettings();
    void refusingViewRefusesEdits();
    void sharedDocumentShowsEdits();
};

void ScintillaEditTest::positionsCountBreaksAsTwo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("one line") << "abc" << 1;
    QTest::addRow("final break") << "ab\ncd\n" << 2;
    QTest::addRow("empty lines") << "\n\n\nx" << 4;
    // Windows-1252's letters above 0x7F are two or three bytes in the document.
    QTest::addRow("Windows-1252") << QStringLiteral("caf\u00e9 \u20ac\n\u0081\u00ff\u2122\nz") << 3;
}

void ScintillaEditTest::positionsCountBreaksAsTwo() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    ScintillaEdit edit;
    edit.setText(text);
    const QString crlf = QString(text).replace(u'\n', QStringLiteral("\r\n"));
    QCOMPARE(edit.textLength(), int(crlf.size()));
    QCOMPARE(edit.lineCount(), lines);
    QCOMPARE(edit.crlfText(), crlf);
    QCOMPARE(edit.plainText(), text);
    const QStringList split = text.split(u'\n');
    for (int i = 0; i < split.size(); ++i) {
        QCOMPARE(edit.lineText(i), split.at(i));
        QCOMPARE(edit.lineOfPosition(edit.positionOfLine(i)), i);
    }
    QCOMPARE(edit.lineText(int(split.size())), QString());
    QCOMPARE(edit.positionOfLine(int(split.size()) + 3), edit.textLength());

    for (int pos = 0; pos <= crlf.size(); ++pos) {
        edit.setSelStart(pos);
        // Between carriage return and line feed: the end of the line.
        const bool insideBreak = pos > 0 && crlf.at(pos - 1) == u'\r';
        QCOMPARE(edit.SelStart(), insideBreak ? pos - 1 : pos);
        QCOMPARE(edit.SelLength(), 0);
    }
    edit.setSelStart(0);
    edit.setSelLength(int(crlf.size()));
    QCOMPARE(edit.SelText(), crlf);
    if (!crlf.isEmpty() && crlf.at(0) != u'\r') {
        edit.setSelStart(1);
        edit.setSelLength(1000);
        QCOMPARE(edit.SelStart(), 1);
        QCOMPARE(edit.SelLength(), int(crlf.size()) - 1);
        QCOMPARE(edit.SelText(), crlf.mid(1));
    }
}

void ScintillaEditTest::findIsCaseBlindWithinTheRange_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("found");
    // "void() Main =\r\n{\r\n\tCAF\u00c9 main;\r\n};" with its positions counting breaks as two.
    QTest::addRow("case-blind") << "MAIN" << 0 << 100 << 7;
    QTest::addRow("from the start given") << "main" << 8 << 100 << 24;
    QTest::addRow("range too short") << "main" << 8 << 19 << -1;
    QTest::addRow("ends at the range's end") << "main" << 8 << 20 << 24;
    QTest::addRow("inside words") << "ai" << 0 << 100 << 8;
    QTest::addRow("across a break") << "=\r\n{" << 0 << 100 << 12;
    QTest::addRow("accented letter") << QStringLiteral("caf\u00e9") << 0 << 100 << 19;
    QTest::addRow("empty") << "" << 0 << 100 << -1;
    QTest::addRow("no length") << "main" << 0 << 0 << -1;
}

void ScintillaEditTest::findIsCaseBlindWithinTheRange() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("void() Main =\n{\n\tCAF\u00c9 main;\n};"));
    QFETCH(QString, what);
    QFETCH(int, start);
    QFETCH(int, length);
    QTEST(edit.findText(what, start, length), "found");
}

void ScintillaEditTest::loadingIsNoUndoStep() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("first\nfile"));
    QVERIFY(!edit.isUndoAvailable());
    edit.setSelStart(5);
    QTest::keyClicks(&edit, QStringLiteral("xy"));
    QCOMPARE(edit.plainText(), QStringLiteral("firstxy\nfile"));
    edit.undo();
    QCOMPARE(edit.plainText(), QStringLiteral("first\nfile"));
    QVERIFY(!edit.isUndoAvailable());
    edit.setText(QStringLiteral("second"));
    QVERIFY(!edit.isUndoAvailable());
    QVERIFY(!edit.isRedoAvailable());
}

void ScintillaEditTest::mergeFormatsGivesEachCharacterItsStyle() {
    // Plain positions count a line break as one: "ab\n\u00e9c\nd" has the bytes a b CR LF
    // C3 A9 c CR LF d.
    ScintillaEdit edit;
    const QString text = QStringLiteral("ab\n\u00e9c\nde");
    edit.setText(text);
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    edit.mergeFormats({FormatRun{0, 4, false, green}, FormatRun{1, 3, true, QColor()},
                       FormatRun{3, 3, false, red}, FormatRun{7, 1, true, QColor()}});
    edit.mergeFormats({FormatRun{6, 1, false, green}});
    struct Expected {
        QColor colour;
        bool bold;
    };
    // By plain position: a b \n é c \n d e.
    const std::vector<Expected> expected = {{green, false}, {green, true},   {green, true},
                                            {red, true},    {red, false},    {red, false},
                                            {green, false}, {QColor(), true}};
    for (int plain = 0; plain < int(expected.size()); ++plain) {
        // The rich edit's position of the plain position: each break before it adds one.
        const int pos = plain + int(text.left(plain).count(u'\n'));
        QCOMPARE(edit.colourAt(pos), expected[std::size_t(plain)].colour);
        QCOMPARE(edit.boldAt(pos), expected[std::size_t(plain)].bold);
    }

    // The accessible interface reports the same picture.
    QAccessibleTextInterface* iface = QAccessible::queryAccessibleInterface(&edit)->textInterface();
    int start = -1;
    int end = -1;
    const QString attributes = iface->attributes(4, &start, &end);
    QVERIFY2(attributes.contains(QStringLiteral("color:rgb(255,0,0)")), qPrintable(attributes));
    QVERIFY2(attributes.contains(QStringLiteral("font-weight:700")) ||
                 attributes.contains(QStringLiteral("font-weight:bold")),
             qPrintable(attributes));
}

void ScintillaEditTest::typedTextTakesTheCaretStyle() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("one two"));
    const QColor blue(0, 0, 255);
    edit.setSelStart(3);
    edit.setSelectionColor(blue);
    QTest::keyClicks(&edit, QStringLiteral("AB"));
    QCOMPARE(edit.plainText(), QStringLiteral("oneAB two"));
    QCOMPARE(edit.colourAt(2), QColor());
    QCOMPARE(edit.colourAt(3), blue);
    QCOMPARE(edit.colourAt(4), blue);
    QCOMPARE(edit.colourAt(5), QColor());
    // Pasted text takes it too.
    QApplication::clipboard()->setText(QStringLiteral("P"));
    edit.setSelStart(0);
    edit.setSelectionColor(blue);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.plainText(), QStringLiteral("PoneAB two"));
    QCOMPARE(edit.colourAt(0), blue);
    QCOMPARE(edit.colourAt(1), QColor());
    // A new text is in the default colour, whatever the caret had.
    edit.setText(QStringLiteral("x"));
    edit.setSelStart(1);
    QTest::keyClicks(&edit, QStringLiteral("y"));
    QCOMPARE(edit.colourAt(1), QColor());
    // With a selection, the selection is coloured.
    edit.setSelStart(0);
    edit.setSelLength(1);
    edit.setSelectionColor(blue);
    edit.setSelectionBold();
    QCOMPARE(edit.colourAt(0), blue);
    QVERIFY(edit.boldAt(0));
    QVERIFY(!edit.boldAt(1));
}

void ScintillaEditTest::tabTypesATab() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("a\nb\nc"));
    edit.setSelStart(0);
    edit.setSelLength(4);
    QTest::keyClick(&edit, Qt::Key_Tab);
    QCOMPARE(edit.plainText(), QStringLiteral("\t\nc"));
}

void ScintillaEditTest::typedWindows1252AndComposedText() {
    // Windows-1252's 0x80-0x9F letters are no Latin-1: the document holds them as UTF-8 and
    // every position still counts one for each.
    ScintillaEdit edit;
    edit.setText(QStringLiteral("ab"));
    edit.setSelStart(1);
    const QString typed = QStringLiteral("\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030"
                                         "\u0160\u2039\u0152\u017d\u2018\u2019\u201c\u201d"
                                         "\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153"
                                         "\u017e\u0178");
    // As a keyboard layout types them: a key event carrying the letter (keyClicks takes
    // Latin-1 alone).
    for (const QChar letter : typed) {
        QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &edit, Qt::Key_unknown, QString(letter),
                            Qt::NoModifier);
    }
    QCOMPARE(edit.plainText(), QStringLiteral("a") + typed + QStringLiteral("b"));
    QCOMPARE(edit.textLength(), int(typed.size()) + 2);
    QCOMPARE(edit.SelStart(), int(typed.size()) + 1);
    QCOMPARE(edit.findText(QStringLiteral("\u2122\u0161"), 0, 100),
             1 + int(typed.indexOf(u'\u2122')));

    // An input method's composition shows while it is composed and leaves its commit alone.
    edit.setText(QStringLiteral("xy"));
    edit.setSelStart(1);
    QInputMethodEvent compose(QStringLiteral("e\u0301"), {});
    QApplication::sendEvent(&edit, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.plainText(), QStringLiteral("x\u00e9y"));
    QCOMPARE(edit.SelStart(), 2);
    edit.undo();
    QCOMPARE(edit.plainText(), QStringLiteral("xy"));
}

void ScintillaEditTest::viewSettings() {
    ScintillaEdit edit;
    QCOMPARE(edit.SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE), 0L);
    QCOMPARE(edit.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETVISIBLE),
             long(QsciScintillaBase::ANNOTATION_HIDDEN));
    QCOMPARE(edit.SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE),
             long(QsciScintillaBase::SC_CP_UTF8));
    QCOMPARE(edit.SendScintilla(QsciScintillaBase::SCI_GETEOLMODE),
             long(QsciScintillaBase::SC_EOL_CRLF));
    // Enter breaks a line with CR LF.
    edit.setText(QStringLiteral("ab"));
    edit.setSelStart(1);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.crlfText(), QStringLiteral("a\r\nb"));
}

void ScintillaEditTest::refusingViewRefusesEdits() {
    ScintillaEdit view;
    view.setRefusesEdits(true);
    view.setText(QStringLiteral("shown text"));
    view.setSelStart(5);
    QTest::keyClicks(&view, QStringLiteral("xy"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Tab);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(&view, &commit);
    QCOMPARE(view.plainText(), QStringLiteral("shown text"));
    // Moving and copying still work.
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(view.SelText(), QStringLiteral(" t"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" t"));
    QVERIFY(!view.acceptDrops());
}

void ScintillaEditTest::sharedDocumentShowsEdits() {
    ScintillaEdit editor;
    editor.setText(QStringLiteral("void() main;"));
    editor.mergeFormats({FormatRun{0, 4, true, QColor()}});
    ScintillaEdit preview;
    preview.setRefusesEdits(true);
    preview.shareDocumentOf(editor);
    QCOMPARE(preview.plainText(), QStringLiteral("void() main;"));
    QVERIFY(preview.boldAt(0));
    editor.setSelStart(12);
    QTest::keyClicks(&editor, QStringLiteral(" x"));
    QCOMPARE(preview.plainText(), QStringLiteral("void() main; x"));
    // The preview's refusal does not reach the editor, and its own keys change nothing.
    QTest::keyClicks(&preview, QStringLiteral("zz"));
    QCOMPARE(editor.plainText(), QStringLiteral("void() main; x"));
    preview.ownDocument();
    QCOMPARE(preview.plainText(), QString());
    QCOMPARE(editor.plainText(), QStringLiteral("void() main; x"));
}

TARVEN_TEST(ScintillaEditTest);
#include "scintilla_edit_test.moc"
