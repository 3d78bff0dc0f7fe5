// The editor's save key, Ctrl+S: writes the file being edited, whatever the QC list shows.
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "support/editor_page.h"
#include "support/test_registry.h"

#include <QScrollBar>
#include <cerrno>
#include <cstring>

using tarven::test::clickEntry;
using tarven::test::doubleClickEntry;
using tarven::test::EditorPage;

namespace {

const QByteArray edited = "void() main =\r\n{\r\n};\r\n";
const QByteArray other = "// other file\r\n";

void pressSave(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
}

} // namespace

class SaveKeyTest : public QObject {
    Q_OBJECT
private slots:
    void savesTheEditedFileNotThePreviewedOne();
    void keepsTheSelectionAndTheView();
    void writesNothingWithoutAFileOrText_data();
    void writesNothingWithoutAFileOrText();
    void savesAfterAnotherOperationFailed();
    void failureIsLogged();
    void onlyInTheEditor();
};

void SaveKeyTest::savesTheEditedFileNotThePreviewedOne() {
    EditorPage page;
    page.dir().write(QStringLiteral("edited.qc"), edited);
    page.dir().write(QStringLiteral("other.qc"), other);
    page->qclista->readAnew();
    doubleClickEntry(page->qclista, QStringLiteral("edited.qc"));
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit edited.qc"));
    page.select(0, 0);
    QTest::keyClicks(page->qcedit, QStringLiteral("// typed\r"));
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit edited.qc]"));
    // A single click selects and previews another file of the list; back in the editor, the
    // save key must still write the file being edited.
    clickEntry(page->qclista, QStringLiteral("other.qc"));
    QCOMPARE(page->Manager->currentIndex(), int(TForm1::PageSee));
    QVERIFY(page->qclista->FileName().endsWith(QStringLiteral("other.qc")));
    page.fixture().markLog();
    page->showManagerPage(TForm1::PageEdit);
    QTest::mouseClick(page->qcedit->viewport(), Qt::LeftButton, {}, page.pointOfLine(1));
    pressSave(page->qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), "// typed\r\n" + edited);
    QCOMPARE(page.dir().read(QStringLiteral("other.qc")), other);
    // The marker is gone, the index rebuilt from the saved text, and nothing is logged.
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit edited.qc"));
    QCOMPARE(page->com->entries(), QStringList{QStringLiteral("void() main =")});
    QCOMPARE(page.fixture().newLogLines(), QStringList());
    // The save key itself types nothing, and the caret stays where the click put it.
    QCOMPARE(page->qcedit->crlfText().toLatin1(), "// typed\r\n" + edited);
    QCOMPARE(page->qcedit->SelStart(), page->qcedit->positionOfLine(1));
}

void SaveKeyTest::keepsTheSelectionAndTheView() {
    EditorPage page;
    QByteArray many;
    for (int i = 0; i < 500; ++i)
        many += "float f" + QByteArray::number(i) + ";\r\n";
    page.load(QStringLiteral("long.qc"), many);
    const int start = page->qcedit->positionOfLine(250);
    page.select(start + 8, start);
    page->qcedit->centerCursor();
    const int down = page->qcedit->verticalScrollBar()->value();
    QVERIFY(down > 0);
    pressSave(page->qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("long.qc")), many);
    QCOMPARE(page->qcedit->SelStart(), start);
    QCOMPARE(page->qcedit->SelLength(), 8);
    QCOMPARE(page->qcedit->textCursor().position(), page->qcedit->toDocumentPosition(start));
    QCOMPARE(page->qcedit->verticalScrollBar()->value(), down);
    // A key typed next replaces only what was selected, never the whole text.
    QTest::keyClick(page->qcedit, Qt::Key_Z);
    QCOMPARE(page->qcedit->lineCount(), 500);
    QCOMPARE(page->qcedit->lineText(250), QStringLiteral("z50;"));
}

void SaveKeyTest::writesNothingWithoutAFileOrText_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<bool>("failed");
    QTest::addRow("no file loaded") << false << false << false;
    QTest::addRow("text deleted") << true << true << false;
}

void SaveKeyTest::writesNothingWithoutAFileOrText() {
    QFETCH(bool, loaded);
    QFETCH(bool, emptied);
    QFETCH(bool, failed);
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    if (!loaded)
        page->editPath.clear();
    if (emptied)
        page->qcedit->setText(QString());
    else
        QTest::keyClicks(page->qcedit, QStringLiteral("typed"));
    page->setLoadFailedState(failed);
    page.fixture().markLog();
    pressSave(page->qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), edited);
    QCOMPARE(QDir(page.dir().path()).entryList(QDir::Files), QStringList{"edited.qc"});
    QCOMPARE(page->loadFailedState(), failed);
    QCOMPARE(page.fixture().newLogLines(), QStringList());
}

// The failure of another file operation (a preview, a file of the All list) leaves the
// editor's text its file's: the key writes it all the same and leaves the flag alone.
void SaveKeyTest::savesAfterAnotherOperationFailed() {
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    page.select(0, 0);
    QTest::keyClicks(page->qcedit, QStringLiteral("typed"));
    page->setLoadFailedState(true);
    page.fixture().markLog();
    pressSave(page->qcedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), "typed" + edited);
    QVERIFY(page->loadFailedState());
    QCOMPARE(page.fixture().newLogLines(), QStringList());
}

void SaveKeyTest::failureIsLogged() {
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    page->editPath = page.dir().filePath(QStringLiteral("gone/edited.qc"));
    QTest::keyClicks(page->qcedit, QStringLiteral("typed"));
    page.fixture().markLog();
    pressSave(page->qcedit);
    const QStringList lines = page.fixture().newLogLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Save fail!!: "));
    // The reason: the system's text and the path.
    QVERIFY2(lines.at(1).contains(page->editPath) &&
                 lines.at(1).contains(tarven::test::systemText(ENOENT)),
             qPrintable(lines.at(1)));
    QVERIFY(!page.dir().exists(QStringLiteral("gone")));
    QVERIFY(!page->loadFailedState());
    // The marker stays: the text is not saved.
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit edited.qc]"));
}

void SaveKeyTest::onlyInTheEditor() {
    EditorPage page;
    page.load(QStringLiteral("edited.qc"), edited);
    QTest::keyClicks(page->qcedit, QStringLiteral("typed"));
    page->findedit->setFocus();
    pressSave(page->findedit);
    QCOMPARE(page.dir().read(QStringLiteral("edited.qc")), edited);
}

TARVEN_TEST(SaveKeyTest);

#include "save_key_test.moc"
