// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's save key, Ctrl+S: writes the file being edited, whatever the QC list shows.
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"
#include "session/session.h"
#include "support/editor_page.h"
#include "support/real_looking_quakec.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QScrollBar>
#include <QTextBlock>
#include <cerrno>
#include <cstring>

using tarven::test::clickEntry;
using tarven::test::doubleClickEntry;
using tarven::test::EditorPage;
using tarven::test::realLookingQuakeC;

namespace {

const QByteArray edited = "void() main =\r\n{\r\n};\r\n";
const QByteArray other = "// other file\r\n";

void pressSave(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
}

// The picture of the text, a line a line: every stretch of one format as its length, weight and
// colour.
QStringList formatsOf(const tarven::ScintillaEdit& edit) {
    QStringList lines;
    const auto lookOf = [&edit](int pos) {
        const QColor colour = edit.colourAt(pos);
        return QStringLiteral("%1%2").arg(edit.boldAt(pos) ? QStringLiteral("B")
                                                           : QStringLiteral("."),
                                          (colour.isValid() ? colour : edit.defaultColor()).name());
    };
    for (int line = 0; line < edit.lineCount(); ++line) {
        QString out = QString::number(line) + u':';
        const int start = edit.positionOfLine(line);
        const int end = start + int(edit.lineText(line).size());
        for (int at = start; at < end;) {
            const QString look = lookOf(at);
            int next = at + 1;
            while (next < end && lookOf(next) == look)
                ++next;
            out += QStringLiteral("%1%2 ").arg(next - at).arg(look);
            at = next;
        }
        lines << out;
    }
    return lines;
}

// The first line whose picture differs, for a failure one can read.
QString firstDifference(const QStringList& now, const QStringList& before) {
    for (qsizetype i = 0; i < std::max(now.size(), before.size()); ++i) {
        if (now.value(i) != before.value(i))
            return QStringLiteral("now %1, before %2").arg(now.value(i), before.value(i));
    }
    return QString();
}

} // namespace

class SaveKeyTest : public QObject {
    Q_OBJECT
private slots:
    void savesTheEditedFileNotThePreviewedOne();
    void keepsTheSelectionAndTheView();
    void keepsThePicture_data();
    void keepsThePicture();
    void undoAndRedoSurviveTheSave();
    void savesAnEmptiedFile();
    void failureIsLogged();
    void onlyInTheEditor();
};

void SaveKeyTest::savesTheEditedFileNotThePreviewedOne() {
    EditorPage page;
    page.dir().write(QStringLiteral("edited.qc"), edited);
    page.dir().write(QStringLiteral("other.qc"), other);
    ui(page).qclista->readAnew();
    doubleClickEntry(ui(page).qclista, QStringLiteral("edited.qc"));
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit edited.qc"));
    page.select(0, 0);
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("// typed\r"));
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit edited.qc]"));
    // A single click selects and previews another file of the list; back in the editor, the
    // save key must still write the file being edited.
    clickEntry(ui(page).qclista, QStringLiteral("other.qc"));
    QCOMPARE(ui(page).Manager->currentIndex(), int(TForm1::PageSee));
    QVERIFY(ui(page).qclista->FileName().endsWith(QStringLiteral("other.qc")));
    page.fixture().markLog();
    page->showManagerPage(TForm1::PageEdit);
    QTest::mouseClick(ui(page).qcedit->viewport(), Qt::LeftButton, {}, page.pointOfLine(1));
    pressSave(ui(page).qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), "// typed\r\n" + edited);
    QCOMPARE(page.dir().read(QStringLiteral("other.qc")), other);
    // The marker is gone, the index rebuilt from the saved text, and nothing is logged.
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit edited.qc"));
    QCOMPARE(ui(page).com->entries(), QStringList{QStringLiteral("void() main =")});
    QCOMPARE(page.fixture().newLogLines(), QStringList());
    // The save key itself types nothing, and the caret stays where the click put it.
    QCOMPARE(ui(page).qcedit->crlfText().toLatin1(), "// typed\r\n" + edited);
    QCOMPARE(ui(page).qcedit->SelStart(), ui(page).qcedit->positionOfLine(1));
}

void SaveKeyTest::keepsTheSelectionAndTheView() {
    EditorPage page;
    QByteArray many;
    for (int i = 0; i < 500; ++i)
        many += "float f" + QByteArray::number(i) + ";\r\n";
    page.load(QStringLiteral("long.qc"), many);
    const int start = ui(page).qcedit->positionOfLine(250);
    page.select(start + 8, start);
    ui(page).qcedit->centerCaret();
    const int down = ui(page).qcedit->verticalScrollBar()->value();
    QVERIFY(down > 0);
    pressSave(ui(page).qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("long.qc")), many);
    QCOMPARE(ui(page).qcedit->SelStart(), start);
    QCOMPARE(ui(page).qcedit->SelLength(), 8);
    QCOMPARE(ui(page).qcedit->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             ui(page).qcedit->bytePosition(start));
    QCOMPARE(ui(page).qcedit->verticalScrollBar()->value(), down);
    // A key typed next replaces only what was selected, never the whole text.
    QTest::keyClick(ui(page).qcedit, Qt::Key_Z);
    QCOMPARE(ui(page).qcedit->lineCount(), 500);
    QCOMPARE(ui(page).qcedit->lineText(250), QStringLiteral("z50;"));
}

void SaveKeyTest::keepsThePicture_data() {
    QTest::addColumn<QString>("outcome");
    QTest::addRow("written") << QStringLiteral("written");
    QTest::addRow("refused: changed on disk") << QStringLiteral("changed");
    QTest::addRow("refused: cannot be written") << QStringLiteral("failed");
}

// Ctrl+S once painted the whole text black, comments and type words too, until the file was
// opened again; a refused save must leave the picture alone as well.
void SaveKeyTest::keepsThePicture() {
    QFETCH(QString, outcome);
    EditorPage page;
    const QByteArray source = realLookingQuakeC(24 * 1024).toLatin1().replace("\n", "\r\n");
    page.dir().write(QStringLiteral("weapons.qc"), source);
    ui(page).qclista->readAnew();
    doubleClickEntry(ui(page).qclista, QStringLiteral("weapons.qc"));
    const int line = ui(page).qcedit->lineCount() / 2;
    ui(page).qcedit->setSelStart(ui(page).qcedit->positionOfLine(line));
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("typed "));
    if (outcome == QLatin1String("changed"))
        page.dir().write(QStringLiteral("weapons.qc"), "// another program's\r\n" + source);
    if (outcome == QLatin1String("failed"))
        page->session().editPath = page.dir().filePath(QStringLiteral("gone/weapons.qc"));
    page.select(ui(page).qcedit->positionOfLine(line + 3) + 4,
                ui(page).qcedit->positionOfLine(line));
    ui(page).qcedit->centerCaret();
    // Ctrl going down turns the selection blue, as every key going down does (as designed):
    // the picture the save must keep is the one after it.
    QTest::keyPress(ui(page).qcedit, Qt::Key_Control, Qt::ControlModifier);
    const QStringList before = formatsOf(*ui(page).qcedit);
    const QString all = before.join(u'\n');
    QVERIFY(all.contains(QStringLiteral("#008000"))); // comments
    QVERIFY(all.contains(QStringLiteral("#0000ff"))); // the typed text
    const long anchor = ui(page).qcedit->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = ui(page).qcedit->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int down = ui(page).qcedit->verticalScrollBar()->value();
    const int across = ui(page).qcedit->horizontalScrollBar()->value();
    QVERIFY(down > 0);
    pressSave(ui(page).qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("weapons.qc")).contains("typed "),
             outcome == QLatin1String("written"));
    QCOMPARE(firstDifference(formatsOf(*ui(page).qcedit), before), QString());
    QCOMPARE(ui(page).qcedit->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), anchor);
    QCOMPARE(ui(page).qcedit->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), caret);
    QCOMPARE(ui(page).qcedit->verticalScrollBar()->value(), down);
    QCOMPARE(ui(page).qcedit->horizontalScrollBar()->value(), across);
}

// The save once cleared the undo history with its repaint; Ctrl+Y did nothing.
void SaveKeyTest::undoAndRedoSurviveTheSave() {
    EditorPage page;
    page.dir().write(QStringLiteral("edited.qc"), edited);
    ui(page).qclista->readAnew();
    doubleClickEntry(ui(page).qclista, QStringLiteral("edited.qc"));
    page.select(0, 0);
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("typed"));
    pressSave(ui(page).qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), "typed" + edited);
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit edited.qc"));
    QTest::keyClick(ui(page).qcedit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui(page).qcedit->crlfText().toLatin1(), edited);
    // The text differs from the file again: the marker says so.
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit edited.qc]"));
    QTest::keyClick(ui(page).qcedit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ui(page).qcedit->crlfText().toLatin1(), "typed" + edited);
    QTest::keyClick(ui(page).qcedit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(ui(page).qcedit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ui(page).qcedit->crlfText().toLatin1(), "typed" + edited);
    // Saved again after the redo: the file holds the text, and the undo still goes back.
    pressSave(ui(page).qcedit);
    QTest::keyClick(ui(page).qcedit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui(page).qcedit->crlfText().toLatin1(), edited);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), "typed" + edited);
    // The autosave of the same file (a compile's, a close's) keeps the history as well.
    page.select(0, 0);
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("more"));
    QVERIFY(page->autosaveEditor());
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), "more" + edited);
    QTest::keyClick(ui(page).qcedit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui(page).qcedit->crlfText().toLatin1(), edited);
}

// The user emptied the file: the key writes it empty (it said nothing and wrote nothing, and a
// later switch kept the old text on disk).
void SaveKeyTest::savesAnEmptiedFile() {
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    QTest::keyClick(ui(page).qcedit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ui(page).qcedit, Qt::Key_Delete);
    QCOMPARE(ui(page).qcedit->textLength(), 0);
    page.fixture().markLog();
    pressSave(ui(page).qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), QByteArray());
    QCOMPARE(page.fixture().newLogLines(), QStringList());
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit edited.qc"));
}

void SaveKeyTest::failureIsLogged() {
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    page->session().editPath = page.dir().filePath(QStringLiteral("gone/edited.qc"));
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("typed"));
    page.fixture().markLog();
    pressSave(ui(page).qcedit);
    const QStringList lines = page.fixture().newLogLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Save fail!!: "));
    // The reason: the system's text and the path.
    QVERIFY2(lines.at(1).contains(page->session().editPath) &&
                 lines.at(1).contains(tarven::test::systemText(ENOENT)),
             qPrintable(lines.at(1)));
    QVERIFY(!page.dir().exists(QStringLiteral("gone")));
    QVERIFY(!page->session().loadFailed);
    // On the page the user looks at, besides the log: the Edit page once looked the same.
    QVERIFY(ui(page).messagebar && ui(page).messagebar->isVisible());
    QVERIFY2(ui(page).messagebar->message().contains(lines.at(1)) &&
                 ui(page).messagebar->message().contains(QStringLiteral("Ctrl+S")),
             qPrintable(ui(page).messagebar->message()));
    // The marker stays: the text is not saved.
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit edited.qc]"));
}

void SaveKeyTest::onlyInTheEditor() {
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    QTest::keyClicks(ui(page).qcedit, QStringLiteral("typed"));
    ui(page).findedit->setFocus();
    pressSave(ui(page).findedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), edited);
}

TARVEN_TEST(SaveKeyTest);

#include "save_key_test.moc"
