// SPDX-License-Identifier: GPL-3.0-or-later
// The code editor's control: positions that count a line break as two, lines, the case-blind
// search, formats, and lossless files.
#include "platform/controls/rich_edit.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using tarven::RichEdit;

namespace {

// Takes a position as on disk, with a line break as two, and converts it for the cursor. The
// cursor reports the format of the character before it, hence the + 1: position 1 of "abcdef"
// reads the "b".
QTextCharFormat formatAt(const RichEdit& edit, int pos) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(edit.toDocumentPosition(pos) + 1);
    return cursor.charFormat();
}

} // namespace

// Each test builds its own control, so nothing carries over between them. Two ways of counting
// meet here: SelStart, SelLength, findText and textLength count a line break as two characters,
// while QTextCursor and mergeFormats count it as one. Take care which of the two a number belongs
// to before changing it.
class RichEditTest : public QObject {
    Q_OBJECT
private slots:
    void linesAndLengths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lines");
        QTest::addRow("empty") << "" << 0 << 0;
        QTest::addRow("one line") << "abc" << 3 << 1;
        // Four letters and two breaks of two make 8. The final break ends the second line without
        // opening a third, and an empty text has no line at all.
        QTest::addRow("final break") << "ab\ncd\n" << 8 << 2;
        QTest::addRow("no final break") << "ab\ncd" << 6 << 2;
        QTest::addRow("only a break") << "\n" << 2 << 1;
        QTest::addRow("empty lines") << "\n\n\nx" << 7 << 4;
    }
    void linesAndLengths() {
        QFETCH(QString, text);
        RichEdit edit;
        edit.setText(text);
        QFETCH(int, length);
        QFETCH(int, lines);
        QCOMPARE(edit.textLength(), length);
        QCOMPARE(edit.lineCount(), lines);
        QCOMPARE(edit.crlfText(), QString(text).replace(u'\n', QStringLiteral("\r\n")));
        const QStringList split = text.split(u'\n');
        for (int i = 0; i < split.size(); ++i) {
            QCOMPARE(edit.lineText(i), split.at(i));
            QCOMPARE(edit.lineOfPosition(edit.positionOfLine(i)), i);
        }
        // An index past the last piece gives an empty string rather than a failure.
        QCOMPARE(edit.lineText(int(split.size())), QString());
    }

    void selectionCountsBreaksAsTwo() {
        RichEdit edit;
        edit.setText(QStringLiteral("ab\ncd\nef"));
        edit.setSelStart(1);
        // On disk the text runs a0 b1 CR2 LF3 c4, so four characters from 1 cover "b", both halves
        // of the break and "c".
        edit.setSelLength(4);
        QCOMPARE(edit.SelStart(), 1);
        QCOMPARE(edit.SelLength(), 4);
        QCOMPARE(edit.SelText(), QStringLiteral("b\r\nc"));
        // Between CR and LF is the end of the line.
        edit.setSelStart(3);
        QCOMPARE(edit.SelStart(), 2);
        QCOMPARE(edit.lineOfPosition(3), 0);
        // Past the end, and lengths past the end, stop at the end.
        edit.setSelStart(100);
        QCOMPARE(edit.SelStart(), 10);
        edit.setSelStart(8);
        // The text ends at 10, so from 8 only "ef" is left to select. The negative length below
        // counts as none and leaves the start where it was.
        edit.setSelLength(1000);
        QCOMPARE(edit.SelLength(), 2);
        edit.setSelLength(-5);
        QCOMPARE(edit.SelLength(), 0);
        QCOMPARE(edit.SelStart(), 8);
        // A selection made backwards starts at its earlier end.
        QTextCursor cursor = edit.textCursor();
        // These are document positions, where a break counts once: 7 lies before the "f", which is
        // 9 on disk. From 1 to 9 gives the length of 8 expected below.
        cursor.setPosition(7);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        QCOMPARE(edit.SelStart(), 1);
        QCOMPARE(edit.SelLength(), 8);
    }

    void positionsMapBothWaysOnALongText() {
        QString text;
        // The fixed seed gives the same text and positions on every run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < 3000; ++i)
            text += QString(random.bounded(0, 12), u'x') + u'\n';
        RichEdit edit;
        edit.setText(text);
        const QString crlf = edit.crlfText();
        QCOMPARE(edit.textLength(), int(crlf.size()));
        for (int i = 0; i < 2000; ++i) {
            // The upper bound is excluded, so the + 1 lets the very end of the text be drawn too.
            const int pos = random.bounded(0, int(crlf.size()) + 1);
            const int back = edit.fromDocumentPosition(edit.toDocumentPosition(pos));
            // Only a position between CR and LF moves, back to the CR.
            if (pos > 0 && crlf.at(pos - 1) == u'\r')
                QCOMPARE(back, pos - 1);
            else
                QCOMPARE(back, pos);
            // The line number is the count of LFs before the position. Between CR and LF that LF
            // is not yet counted, so the position still belongs to the line that is ending.
            QCOMPARE(edit.lineOfPosition(pos), int(crlf.left(pos).count(u'\n')));
        }
    }

    // On disk the words lie at 0 (Void), 10 (inside avoid) and 15 (VOID), the breaks at 7 and 19,
    // and the "c" at 24. The start and the result are in this counting, and -1 means not found.
    void findText_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("found");
        // Text: "Void x;\r\navoid VOID\r\n// c" (positions as on disk).
        QTest::addRow("from the top") << "void" << 0 << 100 << 0;
        QTest::addRow("inside a word") << "void" << 1 << 100 << 10;
        QTest::addRow("in capitals") << "void" << 11 << 100 << 15;
        // A match has to lie wholly inside the range. VOID takes up 15 to 18: seven characters
        // from 11 stop at 17 and miss its last letter, eight reach it.
        QTest::addRow("range ends inside the match") << "void" << 11 << 7 << -1;
        QTest::addRow("range ends at the match's end") << "void" << 11 << 8 << 15;
        QTest::addRow("none") << "vector" << 0 << 100 << -1;
        // Each line break can be found as a carriage return although the document does not store
        // one. The search from 21 begins on the last line, which has no break after it.
        QTest::addRow("carriage return") << "\r" << 0 << 100 << 7;
        QTest::addRow("carriage return later") << "\r" << 8 << 100 << 19;
        QTest::addRow("no carriage return after the last line") << "\r" << 21 << 100 << -1;
        QTest::addRow("line break") << ";\r\na" << 0 << 100 << 6;
        QTest::addRow("empty text searched") << "" << 0 << 100 << -1;
        QTest::addRow("start past the end") << "c" << 40 << 100 << -1;
        QTest::addRow("negative start") << "v" << -3 << 100 << 0;
        QTest::addRow("start between CR and LF") << "avoid" << 8 << 100 << 9;
        QTest::addRow("range ends lines before the hit") << "c" << 0 << 23 << -1;
        QTest::addRow("no match across a line break") << "x;a" << 0 << 100 << -1;
        // U+2029 is the character Qt uses for the end of a paragraph, so a search on Qt's raw text
        // would take it for the break after "x;".
        QTest::addRow("a separator matches no line break")
            << QStringLiteral("x;\u2029a") << 0 << 100 << -1;
    }
    void findText() {
        RichEdit edit;
        edit.setText(QStringLiteral("Void x;\navoid VOID\n// c"));
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, found);
        QCOMPARE(edit.findText(what, start, length), found);
    }

    // Green goes on characters 1 to 3 and bold on 2 to 4, over a text that is all italic and
    // underlined. That leaves 1 green only, 3 with both and 4 bold only. Setting the colour keeps
    // the italics; setting bold replaces the whole style, so italics and underline go while the
    // colour stays.
    void colourAndStyleAreIndependent() {
        RichEdit edit;
        edit.setText(QStringLiteral("abcdef"));
        QTextCharFormat italic;
        italic.setFontItalic(true);
        italic.setFontUnderline(true);
        QTextCursor all(edit.document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(italic);
        edit.setSelStart(1);
        edit.setSelLength(3);
        edit.setSelectionColor(QColor(0, 128, 0));
        edit.setSelStart(2);
        edit.setSelLength(3);
        edit.setSelectionBold();
        const QTextCharFormat greenOnly = formatAt(edit, 1);
        QCOMPARE(greenOnly.foreground().color(), QColor(0, 128, 0));
        QVERIFY(greenOnly.fontItalic());
        QCOMPARE(greenOnly.fontWeight(), int(QFont::Normal));
        const QTextCharFormat both = formatAt(edit, 3);
        QCOMPARE(both.foreground().color(), QColor(0, 128, 0));
        QCOMPARE(both.fontWeight(), int(QFont::Bold));
        QVERIFY(!both.fontItalic());
        QVERIFY(!both.fontUnderline());
        const QTextCharFormat boldOnly = formatAt(edit, 4);
        // A character that was never coloured may have no foreground brush at all, and such a
        // brush is not opaque. Either that or black is accepted.
        QVERIFY(!boldOnly.foreground().isOpaque() || boldOnly.foreground().color() == Qt::black);
        QCOMPARE(boldOnly.fontWeight(), int(QFont::Bold));
    }

    void everyByteSurvivesALoadAndASave() {
        tarven::test::ModDir dir;
        QByteArray bytes;
        // Zero is left out; the table of bytes runs from 1 to 255. LF (10) and CR (13) do not
        // touch in it, so they make two separate breaks.
        for (int b = 1; b < 256; ++b)
            bytes += char(b);
        const QString in = dir.write(QStringLiteral("all.qc"), bytes);
        RichEdit edit;
        edit.loadFromFile(in);
        // Loading must not leave an undo step, or an undo would take the loaded text away again.
        QVERIFY(!edit.document()->isUndoAvailable());
        edit.saveToFile(dir.filePath(QStringLiteral("out.qc")));
        QByteArray expected = bytes;
        // The lone CR and LF become line breaks, and every line ends in CR LF.
        expected.replace("\r", "\n").replace("\n", "\r\n");
        // The last byte, 255, has no break after it, and saving adds one.
        expected += "\r\n";
        QCOMPARE(dir.read(QStringLiteral("out.qc")), expected);
    }

    // The load reports the failure by throwing, and the text held before must survive it.
    void aFailedLoadKeepsTheText() {
        RichEdit edit;
        edit.setText(QStringLiteral("keep"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 edit.loadFromFile(QStringLiteral("/nonexistent/x.qc")));
        QCOMPARE(edit.plainText(), QStringLiteral("keep"));
    }

    // A second load of the same file skips the read only while the file on disk is the version
    // read: any change there, even one of the same size at once after the read, is loaded.
    void loadingAgainShowsTheFileAsOnDisk_data() {
        QTest::addColumn<QByteArray>("second");
        QTest::addRow("unchanged") << QByteArray("void() a = {};\r\n// one\r\n");
        // The size stays 26 bytes, so a comparison by size alone would keep the old text on show.
        QTest::addRow("same size, other bytes") << QByteArray("VOID() a = {};\r\n// one\r\n");
        QTest::addRow("longer") << QByteArray("void() a = {};\r\n// one\r\n// two\r\n");
        QTest::addRow("emptied") << QByteArray();
    }
    void loadingAgainShowsTheFileAsOnDisk() {
        QFETCH(QByteArray, second);
        tarven::test::ModDir dir;
        const QString path = dir.write(QStringLiteral("a.qc"), "void() a = {};\r\n// one\r\n");
        RichEdit edit;
        edit.loadFromFile(path);
        // What the user did in between: the caret moved, a typing colour chosen.
        edit.setSelStart(5);
        edit.setSelectionColor(QColor(0, 0, 255));
        // The row "unchanged" writes the same bytes again. Even then the load has to undo the
        // moved caret and the chosen colour.
        dir.write(QStringLiteral("a.qc"), second);
        const tarven::text::LoadedFile loaded = edit.loadFromFile(path);
        QCOMPARE(tarven::text::toFileBytes(edit.plainText()),
                 second.isEmpty() ? QByteArray() : second);
        // The stamp must describe the version just read, not the one from the first load; for the
        // emptied file its size is 0.
        QCOMPARE(loaded.stamp.size, qint64(second.size()));
        // As a load leaves it: caret at the start, the typing format the plain one.
        QCOMPARE(edit.SelStart(), 0);
        QCOMPARE(edit.currentCharFormat().foreground().color(), edit.defaultColor());
        QVERIFY(!edit.differsFromFile(path));
        QVERIFY(!edit.fileChangedOnDisk(path));
    }

    // The editor's text is compared with its file's without a digest only while nothing but the
    // formatting has touched it; every other change, one that ends where it started too, makes
    // it compared.
    void anEditIsNeverTakenForTheFilesText() {
        tarven::test::ModDir dir;
        const QString path = dir.write(QStringLiteral("a.qc"), "void() a = {};\r\n");
        RichEdit edit;
        edit.loadFromFile(path);
        QVERIFY(!edit.differsFromFile(path));
        // No file of that name was written, and the text was loaded from another path, so it
        // counts as different.
        QVERIFY(edit.differsFromFile(dir.filePath(QStringLiteral("other.qc"))));
        // Bold changes how the text looks but not its characters, so it still counts as the file's
        // text.
        edit.mergeFormats({{0, 4, true, QColor()}});
        QVERIFY(!edit.differsFromFile(path));
        QVERIFY(edit.holdsFileText());
        edit.setSelStart(0);
        QTest::keyClick(&edit, Qt::Key_X);
        QVERIFY(edit.differsFromFile(path));
        QVERIFY(!edit.holdsFileText());
        // The text is back to what the file holds although it was touched twice, so the answer has
        // to come from comparing it.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QVERIFY(!edit.differsFromFile(path));
        // With nothing selected this inserts the "y" at the caret, in front of "void". The save
        // below makes that the file's new text, which is why the original text then differs and
        // "yvoid" does not.
        edit.setSelText(QStringLiteral("y"));
        QVERIFY(edit.differsFromFile(path));
        edit.saveToFile(path);
        QVERIFY(!edit.differsFromFile(path));
        edit.setText(QStringLiteral("void() a = {};\n"));
        QVERIFY(edit.differsFromFile(path));
        edit.setText(QStringLiteral("yvoid() a = {};\n"));
        QVERIFY(!edit.differsFromFile(path));
        // setText leaves nothing to undo. If the undo brought back the text before it, "void"
        // without the "y" would differ from the file.
        edit.document()->undo();
        QVERIFY(!edit.differsFromFile(path));
    }

    void mergedFormatsAreOneBatchWithoutUndo() {
        RichEdit edit;
        // Takes document positions, unlike formatAt above, so nothing is converted.
        const auto at = [&edit](int documentPos) {
            QTextCursor cursor(edit.document());
            cursor.setPosition(documentPos + 1);
            return cursor.charFormat();
        };
        // The same runs are merged twice: into a text of one format, and into one where the "x" at
        // position 5 is already bold and has to stay so.
        for (const bool typedFirst : {false, true}) {
            // Document positions: "void x" 0-5, "// y" 7-10.
            edit.setText(QStringLiteral("void x\n// y\n"));
            if (typedFirst) {
                // Typed text ends the one format of a loaded text: the merge must look.
                edit.setSelStart(5);
                edit.setSelLength(1);
                edit.setSelectionBold();
                QVERIFY(edit.document()->isUndoAvailable());
            }
            // An invalid QColor means that the run leaves the colour alone: position 0 stays
            // black, and 8 keeps the green of the second run when the third makes it bold. The
            // second run covers 7 to 11, the line break included.
            edit.mergeFormats(
                {{0, 4, true, QColor()}, {7, 5, false, QColor(0, 128, 0)}, {8, 1, true, QColor()}});
            // In the second round there was a step to undo before the merge. It must be gone
            // afterwards, not just joined by no new one.
            QVERIFY(!edit.document()->isUndoAvailable());
            QCOMPARE(at(0).fontWeight(), int(QFont::Bold));
            QCOMPARE(at(0).foreground().color(), QColor(0, 0, 0));
            QCOMPARE(at(4).fontWeight(), int(QFont::Normal));
            QCOMPARE(at(5).fontWeight(), typedFirst ? int(QFont::Bold) : int(QFont::Normal));
            QCOMPARE(at(7).foreground().color(), QColor(0, 128, 0));
            QCOMPARE(at(7).fontWeight(), int(QFont::Normal));
            // Overlapping runs add up.
            QCOMPARE(at(8).foreground().color(), QColor(0, 128, 0));
            QCOMPARE(at(8).fontWeight(), int(QFont::Bold));
            QCOMPARE(at(10).foreground().color(), QColor(0, 128, 0));
        }
        // Typing after a merge is an undo step again.
        QTest::keyClick(&edit, Qt::Key_A);
        QVERIFY(edit.document()->isUndoAvailable());
    }

    // Tab has to insert a tab instead of moving the focus on. Shift+Return has to start a real new
    // line, where Qt's own text edit would put a line separator inside the same paragraph.
    void keys() {
        RichEdit edit;
        edit.show();
        QTest::keyClick(&edit, Qt::Key_Tab);
        QTest::keyClick(&edit, Qt::Key_A);
        QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_B);
        QCOMPARE(edit.plainText(), QStringLiteral("\ta\nb"));
        QCOMPARE(edit.lineCount(), 2);
        // A window that is not active cannot hold the focus on some platforms, so the focus is
        // required only when the window is active.
        QVERIFY(edit.hasFocus() || !edit.isActiveWindow());
    }
};

TARVEN_TEST(RichEditTest);
#include "rich_edit_test.moc"
