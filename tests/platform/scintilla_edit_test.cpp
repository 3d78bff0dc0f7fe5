// SPDX-License-Identifier: GPL-3.0-or-later
// The rich edit's interface on a QScintilla view: positions that count a line break as two
// over a UTF-8 document, lines, the case-blind search, style bytes from format runs, the style
// typed text takes, loading outside the undo history, and a view that refuses edits while it
// shows a document another view edits.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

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
    void loadedFileIsItsDecodedText_data();
    void loadedFileIsItsDecodedText();
    void positionsMapBothWaysOnALongText_data();
    void positionsMapBothWaysOnALongText();
    void everyByteSurvivesALoadAndASave();
    void loadingAgainShowsTheFileAsOnDisk_data();
    void loadingAgainShowsTheFileAsOnDisk();
    void anEditIsNeverTakenForTheFilesText();
    void colourAndWeightAreIndependent();
    void mergeFormatsGivesEachCharacterItsStyle();
    void typedTextTakesTheCaretStyle();
    void tabTypesATab();
    void tabStopsEveryEightyPixels();
    void typedWindows1252AndComposedText();
    void viewSettings();
    void refusingViewRefusesEdits();
    void sharedDocumentShowsEdits();
    void sharedDocumentTurningBeyondAscii();
    void stylesPlainUntilAStyleIsGiven();
    void undoAndRedoKeepStyles();
    void fileTextThroughTheTie();
    void lineMarksFollowTheirLines();
    void keysOfARichEditOnly_data();
    void keysOfARichEditOnly();
    void signalsOfTheHandlers();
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
    // Plain positions (a line break one) and back, on every character.
    for (int plain = 0; plain <= text.size(); ++plain) {
        const int pos = edit.fromPlainPosition(plain);
        QCOMPARE(crlf.left(pos).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size(),
                 plain);
        QCOMPARE(edit.toPlainPosition(pos), plain);
    }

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

void ScintillaEditTest::loadedFileIsItsDecodedText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("ASCII with CR LF") << QByteArray("float x;\r\nvoid() f;\r\n");
    QTest::addRow("LF only, no final break") << QByteArray("float x;\nvoid() f;");
    QTest::addRow("lone CR and mixed") << QByteArray("a\rb\r\nc\n\nd");
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b) {
        high += char(b);
        if (b % 16 == 15)
            high += "\n";
    }
    QTest::addRow("0x80-0xFF") << high;
    QTest::addRow("0x80-0x9F between ASCII") << QByteArray("x = \x80\x85\x99; // \x9f\r\n\x81y");
}

void ScintillaEditTest::loadedFileIsItsDecodedText() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.qc"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // What the rich edit showed: the bytes decoded, every line break one '\n'.
    const QString text = tarven::text::loadTextFile(path).text;
    const QString crlf = QString(text).replace(u'\n', QStringLiteral("\r\n"));
    ScintillaEdit edit;
    edit.setText(QStringLiteral("an older text\nof two lines"));
    edit.setSelStart(5);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    edit.loadFromFile(path);
    QCOMPARE(edit.crlfText(), crlf);
    QCOMPARE(edit.plainText(), text);
    QCOMPARE(edit.textLength(), int(crlf.size()));
    QVERIFY(!edit.isUndoAvailable());
    QVERIFY(edit.stylesPlain());
    QCOMPARE(edit.SelStart(), 0);
    QCOMPARE(edit.SelLength(), 0);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(edit.lineText(i), lines.at(i));
    // Every position outside a line break is its own, a character each.
    for (int pos = 0; pos < crlf.size(); ++pos) {
        if (crlf.at(pos) == u'\r' || crlf.at(pos) == u'\n')
            continue;
        edit.setSelStart(pos);
        edit.setSelLength(1);
        QCOMPARE(edit.SelStart(), pos);
        QCOMPARE(edit.SelText(), crlf.mid(pos, 1));
    }
    // The text is the file's until it changes, and again once the change is taken back.
    QVERIFY(edit.holdsFileText());
    QVERIFY(!edit.differsFromFile(path));
    edit.setSelStart(0);
    QTest::keyClicks(&edit, QStringLiteral("z"));
    QVERIFY(edit.differsFromFile(path));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.differsFromFile(path));
    QVERIFY(edit.holdsFileText());
}

void ScintillaEditTest::positionsMapBothWaysOnALongText_data() {
    QTest::addColumn<QString>("letter");
    QTest::addRow("ASCII") << QStringLiteral("x");
    QTest::addRow("beyond ASCII") << QStringLiteral("\u20ac");
}

void ScintillaEditTest::positionsMapBothWaysOnALongText() {
    QFETCH(QString, letter);
    QString text;
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i)
        text += QString(random.bounded(0, 12), u'x') + (i % 7 == 0 ? letter : QString()) + u'\n';
    ScintillaEdit edit;
    edit.setText(text);
    const QString crlf = edit.crlfText();
    QCOMPARE(edit.textLength(), int(crlf.size()));
    for (int i = 0; i < 2000; ++i) {
        const int pos = random.bounded(0, int(crlf.size()) + 1);
        const int back = edit.positionOfByte(edit.bytePosition(pos));
        // Only a position between CR and LF moves, back to the CR.
        if (pos > 0 && crlf.at(pos - 1) == u'\r')
            QCOMPARE(back, pos - 1);
        else
            QCOMPARE(back, pos);
        QCOMPARE(edit.lineOfPosition(pos), int(crlf.left(pos).count(u'\n')));
        if (back == pos)
            QCOMPARE(edit.fromPlainPosition(edit.toPlainPosition(pos)), pos);
    }
}

void ScintillaEditTest::everyByteSurvivesALoadAndASave() {
    tarven::test::ModDir dir;
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    const QString in = dir.write(QStringLiteral("all.qc"), bytes);
    ScintillaEdit edit;
    edit.loadFromFile(in);
    QVERIFY(!edit.isUndoAvailable());
    edit.saveToFile(dir.filePath(QStringLiteral("out.qc")));
    QByteArray expected = bytes;
    // The lone CR and LF become line breaks, and every line ends in CR LF.
    expected.replace("\r", "\n").replace("\n", "\r\n");
    expected += "\r\n";
    QCOMPARE(dir.read(QStringLiteral("out.qc")), expected);
}

// A second load of the same file skips the read only while the file on disk is the version
// read: any change there, even one of the same size at once after the read, is loaded.
void ScintillaEditTest::loadingAgainShowsTheFileAsOnDisk_data() {
    QTest::addColumn<QByteArray>("second");
    QTest::addRow("unchanged") << QByteArray("void() a = {};\r\n// one\r\n");
    QTest::addRow("same size, other bytes") << QByteArray("VOID() a = {};\r\n// one\r\n");
    QTest::addRow("longer") << QByteArray("void() a = {};\r\n// one\r\n// two\r\n");
    QTest::addRow("emptied") << QByteArray();
}

void ScintillaEditTest::loadingAgainShowsTheFileAsOnDisk() {
    QFETCH(QByteArray, second);
    tarven::test::ModDir dir;
    const QString path = dir.write(QStringLiteral("a.qc"), "void() a = {};\r\n// one\r\n");
    ScintillaEdit edit;
    edit.loadFromFile(path);
    // What the user did in between: the caret moved, a typing colour chosen.
    edit.setSelStart(5);
    edit.setSelectionColor(QColor(0, 0, 255));
    dir.write(QStringLiteral("a.qc"), second);
    const tarven::text::LoadedFile loaded = edit.loadFromFile(path);
    QCOMPARE(tarven::text::toFileBytes(edit.plainText()), second);
    QCOMPARE(loaded.stamp.size, qint64(second.size()));
    QVERIFY(loaded.text.isEmpty() && loaded.crLfUtf8.isEmpty());
    // As a load leaves it: caret at the start, the typing style the plain one.
    QCOMPARE(edit.SelStart(), 0);
    QTest::keyClicks(&edit, QStringLiteral("q"));
    QCOMPARE(edit.colourAt(0), QColor());
    QVERIFY(!edit.boldAt(0));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.differsFromFile(path));
    QVERIFY(!edit.fileChangedOnDisk(path));
}

// The text is compared with its file's without a digest only while nothing but the styles
// have touched it; every other change, one that ends where it started too, makes it compared.
void ScintillaEditTest::anEditIsNeverTakenForTheFilesText() {
    tarven::test::ModDir dir;
    const QString path = dir.write(QStringLiteral("a.qc"), "void() a = {};\r\n");
    ScintillaEdit edit;
    edit.loadFromFile(path);
    QVERIFY(!edit.differsFromFile(path));
    QVERIFY(edit.differsFromFile(dir.filePath(QStringLiteral("other.qc"))));
    edit.mergeFormats({{0, 4, true, QColor()}});
    QVERIFY(!edit.differsFromFile(path));
    QVERIFY(edit.holdsFileText());
    edit.setSelStart(0);
    QTest::keyClick(&edit, Qt::Key_X);
    QVERIFY(edit.differsFromFile(path));
    QVERIFY(!edit.holdsFileText());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.differsFromFile(path));
    edit.setSelText(QStringLiteral("y"));
    QVERIFY(edit.differsFromFile(path));
    edit.saveToFile(path);
    QVERIFY(!edit.differsFromFile(path));
    edit.setText(QStringLiteral("void() a = {};\n"));
    QVERIFY(edit.differsFromFile(path));
    edit.setText(QStringLiteral("yvoid() a = {};\n"));
    QVERIFY(!edit.differsFromFile(path));
    // A file of text beyond ASCII, compared the same way.
    const QString high = dir.write(QStringLiteral("b.qc"), "x = \x80;\n");
    edit.loadFromFile(high);
    QVERIFY(!edit.differsFromFile(high));
    edit.setSelStart(4);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(edit.differsFromFile(high));
    edit.undo();
    QCOMPARE(edit.plainText(), QStringLiteral("x = \u20ac;\n"));
    QVERIFY(!edit.differsFromFile(high));
}

void ScintillaEditTest::colourAndWeightAreIndependent() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("abcdef"));
    const QColor green(0, 128, 0);
    edit.setSelStart(1);
    edit.setSelLength(3);
    edit.setSelectionColor(green);
    edit.setSelStart(2);
    edit.setSelLength(3);
    edit.setSelectionBold();
    QCOMPARE(edit.colourAt(1), green);
    QVERIFY(!edit.boldAt(1));
    QCOMPARE(edit.colourAt(3), green);
    QVERIFY(edit.boldAt(3));
    QCOMPARE(edit.colourAt(4), QColor());
    QVERIFY(edit.boldAt(4));
    QCOMPARE(edit.colourAt(5), QColor());
    QVERIFY(!edit.boldAt(5));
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

    // A character outside the BMP is two plain positions (as QString counts it) over four
    // bytes; runs reaching before the text or past its end are cut to it.
    ScintillaEdit astral;
    astral.setText(QStringLiteral("a\U0001F600b\nc"));
    astral.mergeFormats({FormatRun{-2, 3, false, green}, FormatRun{3, 1, true, QColor()},
                         FormatRun{5, 100, false, red}});
    // By the view's position: a, the two halves of the emoji, b, the break (two), c.
    QCOMPARE(astral.colourAt(0), green);
    QCOMPARE(astral.colourAt(1), QColor());
    QVERIFY(!astral.boldAt(1));
    QVERIFY(astral.boldAt(3));
    QCOMPARE(astral.colourAt(3), QColor());
    QCOMPARE(astral.colourAt(6), red);
    // Nothing to change writes nothing: the text stays plain.
    ScintillaEdit plain;
    plain.setText(QStringLiteral("abc"));
    plain.mergeFormats({FormatRun{0, 3, false, QColor()}, FormatRun{5, 2, true, QColor()}});
    QVERIFY(plain.stylesPlain());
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

void ScintillaEditTest::tabStopsEveryEightyPixels() {
    // The tab stops are measured when the view is shown, in the font it has then, and again
    // on a change of font while shown: a stop left in Scintilla's eight blanks, or in the
    // blanks of the font before, puts the text after a tab elsewhere than a rich edit does.
    ScintillaEdit edit;
    edit.setText(QStringLiteral("\tx"));
    const auto tabStop = [&edit] {
        const long x0 = edit.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
        const long x1 = edit.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 1L);
        return x1 - x0;
    };
    const auto blank = [&edit] {
        return QFontMetricsF(edit.font()).horizontalAdvance(QLatin1Char(' '));
    };
    QFont big = edit.font();
    big.setPointSize(big.pointSize() * 3);
    edit.setFont(big);
    edit.resize(400, 200);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY2(std::abs(double(tabStop()) - 80.0) <= blank(), QByteArray::number(tabStop()));
    QFont small = big;
    small.setPointSize(std::max(6, big.pointSize() / 4));
    edit.setFont(small);
    QVERIFY2(std::abs(double(tabStop()) - 80.0) <= blank(), QByteArray::number(tabStop()));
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

// An ASCII document keeps no UTF-16 line index; the first letter beyond ASCII, typed in one
// view, must bring it for every view of the document, or positions after it are bytes.
void ScintillaEditTest::sharedDocumentTurningBeyondAscii() {
    ScintillaEdit editor;
    editor.setText(QStringLiteral("ab\ncd\nef"));
    ScintillaEdit preview;
    preview.setRefusesEdits(true);
    preview.shareDocumentOf(editor);
    editor.setSelStart(5);
    QTest::sendKeyEvent(QTest::Press, &editor, Qt::Key_unknown, QStringLiteral("\u20ac"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, &editor, Qt::Key_unknown, QStringLiteral("\u20ac"),
                        Qt::NoModifier);
    // "ab\r\nc\u20acd\r\nef": the euro sign one position, though three bytes.
    for (ScintillaEdit* view : {&editor, &preview}) {
        QCOMPARE(view->textLength(), 11);
        QCOMPARE(view->positionOfLine(2), 9);
        QCOMPARE(view->lineOfPosition(9), 2);
        QCOMPARE(view->lineText(1), QStringLiteral("c\u20acd"));
        QCOMPARE(view->fromPlainPosition(7), 9);
        QCOMPARE(view->toPlainPosition(9), 7);
    }
    QCOMPARE(editor.SelStart(), 6);
    preview.setSelStart(9);
    preview.setSelLength(1);
    QCOMPARE(preview.SelText(), QStringLiteral("e"));
    // Between the two characters of a line break: the end of the line, before and after.
    editor.setText(QStringLiteral("ab\ncd"));
    editor.setSelStart(3);
    QCOMPARE(editor.SelStart(), 2);
    editor.setText(QStringLiteral("\u00e9b\ncd"));
    editor.setSelStart(3);
    QCOMPARE(editor.SelStart(), 2);
    QCOMPARE(preview.positionOfLine(1), 4);
}

// Scintilla's undo keeps the bytes alone: text an undo or a redo put back came back black and
// plain, and a change of colour could not be undone.
void ScintillaEditTest::stylesPlainUntilAStyleIsGiven() {
    // The colouring skips its reset of a text just set on this answer: a style given in any
    // way, or by another view of the document, must end it, or stale colours stay on screen.
    ScintillaEdit edit;
    edit.setText(QStringLiteral("abc def\nghi"));
    QVERIFY(edit.stylesPlain());
    edit.setSelStart(4);
    edit.setSelLength(3);
    QVERIFY(edit.stylesPlain());
    edit.setSelectionColor(QColor(0, 0, 255));
    QVERIFY(!edit.stylesPlain());
    edit.setText(QStringLiteral("abc def\nghi"));
    QVERIFY(edit.stylesPlain());
    edit.mergeFormats({{0, 3, true, QColor()}});
    QVERIFY(!edit.stylesPlain());

    ScintillaEdit other;
    other.setText(QStringLiteral("xyz"));
    ScintillaEdit view;
    view.shareDocumentOf(other, false);
    QVERIFY(!view.stylesPlain());
    other.setText(QStringLiteral("xyz uvw"));
    view.setText(QStringLiteral("xyz uvw"));
    QVERIFY(other.stylesPlain());
    view.mergeFormats({{4, 3, false, QColor(0, 128, 0)}});
    QVERIFY(!other.stylesPlain());
}

void ScintillaEditTest::undoAndRedoKeepStyles() {
    const QColor blue(0, 0, 255);
    const QColor green(0, 128, 0);
    ScintillaEdit edit;
    edit.show();
    edit.setText(QStringLiteral("void x; // note\nnext"));
    edit.mergeFormats({FormatRun{0, 4, true, QColor()}, FormatRun{8, 8, false, green}});
    // A deletion of styled text, undone and redone and undone.
    edit.setSelStart(2);
    edit.setSelLength(10);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.plainText(), QStringLiteral("voote\nnext"));
    edit.undo();
    QCOMPARE(edit.plainText(), QStringLiteral("void x; // note\nnext"));
    QVERIFY(edit.boldAt(2) && edit.boldAt(3) && !edit.boldAt(4));
    QCOMPARE(edit.colourAt(8), green);
    QCOMPARE(edit.colourAt(11), green);
    QCOMPARE(edit.colourAt(7), QColor());
    edit.redo();
    QCOMPARE(edit.plainText(), QStringLiteral("voote\nnext"));
    edit.undo();
    QVERIFY(edit.boldAt(3));
    QCOMPARE(edit.colourAt(9), green);
    // Typed text in blue, undone and redone: blue again.
    edit.setSelStart(edit.textLength());
    edit.setSelectionColor(blue);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    edit.undo();
    QCOMPARE(edit.plainText(), QStringLiteral("void x; // note\nnext"));
    edit.redo();
    QCOMPARE(edit.plainText(), QStringLiteral("void x; // note\nnextabc"));
    const int typed = edit.textLength() - 3;
    QCOMPARE(edit.colourAt(typed), blue);
    QCOMPARE(edit.colourAt(typed + 2), blue);
    QCOMPARE(edit.colourAt(typed - 1), QColor());
    // A change of a selection's colour is an undo step of its own; the same colour again is
    // none.
    edit.setSelStart(0);
    edit.setSelLength(2);
    edit.setSelectionColor(blue);
    edit.setSelectionColor(blue);
    QCOMPARE(edit.colourAt(0), blue);
    edit.undo();
    QCOMPARE(edit.colourAt(0), QColor());
    QVERIFY(edit.boldAt(0));
    QCOMPARE(edit.plainText(), QStringLiteral("void x; // note\nnextabc"));
    edit.redo();
    QCOMPARE(edit.colourAt(1), blue);
}

void ScintillaEditTest::fileTextThroughTheTie() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unix.qc"));
    const QString other = dir.filePath(QStringLiteral("other.qc"));
    const auto write = [](const QString& name, const QByteArray& bytes) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto read = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    write(path, "float x;\nvoid() f;\n");
    ScintillaEdit edit;
    QVERIFY(!edit.holdsFileText());
    QVERIFY(edit.differsFromFile(path));
    edit.loadFromFile(path);
    // CR LF in the document, whatever the file has.
    QCOMPARE(edit.crlfText(), QStringLiteral("float x;\r\nvoid() f;\r\n"));
    QVERIFY(!edit.isUndoAvailable());
    QVERIFY(edit.holdsFileText());
    QVERIFY(!edit.differsFromFile(path));
    QVERIFY(edit.differsFromFile(other));
    QVERIFY(!edit.fileChangedOnDisk(path));
    // Typed and typed away again: the text is the file's once more.
    edit.setSelStart(0);
    QTest::keyClicks(&edit, QStringLiteral("z"));
    QVERIFY(edit.differsFromFile(path));
    QVERIFY(!edit.holdsFileText());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.differsFromFile(path));
    QTest::keyClicks(&edit, QStringLiteral("// "));
    // A copy beside it has the file's line break and ties nothing.
    edit.saveCopyTo(other);
    QCOMPARE(read(other), QByteArray("// float x;\nvoid() f;\n"));
    QVERIFY(edit.differsFromFile(path));
    QVERIFY(edit.differsFromFile(other));
    edit.saveToFile(path);
    QCOMPARE(read(path), QByteArray("// float x;\nvoid() f;\n"));
    QVERIFY(!edit.differsFromFile(path));
    // Another program's write is seen, and a load of the file takes it.
    write(path, "entity e;\n");
    QVERIFY(edit.fileChangedOnDisk(path));
    edit.loadFromFile(path);
    QCOMPARE(edit.plainText(), QStringLiteral("entity e;\n"));
    QVERIFY(!edit.fileChangedOnDisk(path));
    // A file that cannot be read leaves the text and the tie as they were.
    QVERIFY_THROWS_EXCEPTION(std::exception, edit.loadFromFile(dir.filePath("missing.qc")));
    QCOMPARE(edit.plainText(), QStringLiteral("entity e;\n"));
    QVERIFY(!edit.differsFromFile(path));
}

void ScintillaEditTest::lineMarksFollowTheirLines() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("a\nb\nc\nd"));
    edit.mergeFormats({FormatRun{2, 1, true, QColor()}});
    const QColor red(255, 214, 214);
    const QColor yellow(255, 243, 196);
    edit.setLineMarks({{1, red}, {3, yellow}, {9, red}});
    using Mark = ScintillaEdit::LineMark;
    QCOMPARE(edit.lineMarks(), (std::vector<Mark>{{1, red}, {3, yellow}}));
    // Marks are no format: the text's styles stay.
    QVERIFY(edit.boldAt(edit.positionOfLine(1)));
    QCOMPARE(edit.colourAt(edit.positionOfLine(3)), QColor());
    edit.setSelStart(0);
    edit.setSelText(QStringLiteral("new\n"));
    QCOMPARE(edit.lineMarks(), (std::vector<Mark>{{2, red}, {4, yellow}}));
    edit.setLineMarks({});
    QVERIFY(edit.lineMarks().empty());
}

void ScintillaEditTest::keysOfARichEditOnly_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    const int ctrl = int(Qt::ControlModifier);
    const int shift = int(Qt::ShiftModifier);
    // Scintilla's own keys, which would take the window's commands and change the text.
    QTest::addRow("Ctrl+T") << int(Qt::Key_T) << ctrl << "ab\n\tcd";
    QTest::addRow("Ctrl+L") << int(Qt::Key_L) << ctrl << "ab\n\tcd";
    QTest::addRow("Ctrl+Shift+L") << int(Qt::Key_L) << (ctrl | shift) << "ab\n\tcd";
    QTest::addRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "ab\n\tcd";
    QTest::addRow("Ctrl+U") << int(Qt::Key_U) << ctrl << "ab\n\tcd";
    QTest::addRow("Ctrl+Shift+U") << int(Qt::Key_U) << (ctrl | shift) << "ab\n\tcd";
    // A rich edit's: Home to the start of the line (not to its first word), redo on
    // Ctrl+Shift+Z as on Ctrl+Y.
    QTest::addRow("Home") << int(Qt::Key_Home) << 0 << "ab\n!\tcd";
    QTest::addRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << (ctrl | shift) << "ab\n\tc!d";
    QTest::addRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl << "ab\n\tc!d";
}

void ScintillaEditTest::keysOfARichEditOnly() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    ScintillaEdit edit;
    edit.show();
    edit.setFocus();
    edit.setText(QStringLiteral("ab\n\tcd"));
    const int middle = edit.positionOfLine(1) + 2;
    edit.setSelStart(middle);
    QTest::keyClicks(&edit, QStringLiteral("!"));
    edit.undo();
    edit.setSelStart(middle);
    const bool typesAfter = key == Qt::Key_Home;
    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (typesAfter)
        QTest::keyClicks(&edit, QStringLiteral("!"));
    QCOMPARE(edit.plainText(), after);
}

void ScintillaEditTest::signalsOfTheHandlers() {
    ScintillaEdit edit;
    edit.resize(300, 200);
    edit.show();
    edit.setFocus();
    edit.setText(QStringLiteral("ab\ncd"));
    edit.setSelStart(0);
    QList<int> caretsAtKeyDown;
    QString pressed;
    QList<QList<int>> changes;
    connect(&edit, &ScintillaEdit::keyDown, this,
            [&](int, Qt::KeyboardModifiers) { caretsAtKeyDown << edit.SelStart(); });
    connect(&edit, &ScintillaEdit::keyPressed, this, [&](QChar key) { pressed += key; });
    connect(&edit, &ScintillaEdit::documentContentsChange, this,
            [&](int from, int removed, int added) {
                changes << QList<int>{from, removed, added};
            });
    // Before the key acts; characters only (Enter's is 13).
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_X);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(caretsAtKeyDown, (QList<int>{0, 1, 5, 6}));
    QCOMPARE(pressed, QStringLiteral("x\r"));
    // Positions count a line break as two.
    QCOMPARE(changes, (QList<QList<int>>{{5, 0, 1}, {6, 0, 2}}));
    changes.clear();
    edit.setText(QStringLiteral("new"));
    QCOMPARE(changes, (QList<QList<int>>{{0, 9, 0}, {0, 0, 3}}));
    // Mouse signals after the view has handled the button: the caret is where it clicked.
    QList<int> caretsAtMouse;
    connect(
        &edit, &ScintillaEdit::mouseDown, this,
        [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { caretsAtMouse << edit.SelStart(); });
    connect(
        &edit, &ScintillaEdit::mouseUp, this,
        [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { caretsAtMouse << edit.SelStart(); });
    edit.setSelStart(0);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.positionRect(2).center());
    QCOMPARE(caretsAtMouse, (QList<int>{2, 2}));
}

TARVEN_TEST(ScintillaEditTest);
#include "scintilla_edit_test.moc"
