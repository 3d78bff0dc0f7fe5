// SPDX-License-Identifier: GPL-3.0-or-later
// The Man page driven through the window: clicks in the All list load a file into the memo,
// "Save Man -->" writes it back.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/list_helpers.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tarven::test;

namespace {

// Clicks a file in the All list, with its tab in front as a user would have it.
void clickAll(FormFixture& fx, const QString& name) {
    ui(fx).TabbedNotebook1->setCurrentIndex(1);
    clickEntry(ui(fx).listado, name);
}

void clickSave(FormFixture& fx) {
    QTest::mouseClick(ui(fx).salvaman, Qt::LeftButton);
}

// Every byte value but the line-break bytes and NUL, on CR LF lines.
QByteArray everyTextByte() {
    // Gives 269 bytes: 253 values (1 to 255 without 10 and 13) on eight lines. The first line has
    // 30 bytes, since both skipped values fall in it; the last runs from 225 to 255.
    QByteArray bytes;
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        bytes += static_cast<char>(b);
        // Breaks after 32, 64 and so on up to 224. Neither skipped value is a multiple of 32, so
        // the continue above cannot swallow a break.
        if (b % 32 == 0)
            bytes += "\r\n";
    }
    // Closes the last line too. A save ends the text with CR LF, so input without this break could
    // not come back identical.
    return bytes + "\r\n";
}

} // namespace

class GeneralFilesTest : public QObject {
    Q_OBJECT
private slots:
    void clickLoadsAndSaveWritesBack();
    void everyByteValueSurvivesTheMemo();
    void saveBeforeAnyLoadDoesNothing();
    void refusedFileKeepsTheMemoAndItsFile_data();
    void refusedFileKeepsTheMemoAndItsFile();
    void largeTextFileLoads();
    void successfulLoadClearsLoadFailed();
    void saveFailureIsLoggedAndKeepsTheFile();
    void readOnlyFileFailsToSaveAndStaysWhole();
    void keyboardMoveLoadsEachFilePassed();
    void saveKeepsTheFilesLineBreaks_data();
    void saveKeepsTheFilesLineBreaks();
    void anotherProgramsChangeIsKept();
    void clickKeepsEditedText_data();
    void clickKeepsEditedText();
    void failedAutosaveRefusesTheClick();
    void filterEntriesSetTheMask_data();
    void filterEntriesSetTheMask();
};

void GeneralFilesTest::clickLoadsAndSaveWritesBack() {
    ModDir mod;
    // Line feeds alone, a lone carriage return, and no line break at the end.
    mod.write(QStringLiteral("notes.txt"), "one\ntwo\rthree\r\nfour");
    FormFixture fx(mod.path());
    fx.markLog();

    clickAll(fx, QStringLiteral("notes.txt"));
    QCOMPARE(ui(fx).Manager->currentIndex(), int(TForm1::PageMan));
    QCOMPARE(ui(fx).test->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
    QCOMPARE(fx->session().manPath, mod.filePath(QStringLiteral("notes.txt")));
    QCOMPARE(fx->managerCaption(TForm1::PageMan), QStringLiteral("&Man"));

    ui(fx).test->setFocus();
    ui(fx).test->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui(fx).test, QStringLiteral(" five"));
    clickSave(fx);
    QCOMPARE(mod.read(QStringLiteral("notes.txt")),
             QByteArray("one\r\ntwo\r\nthree\r\nfour five\r\n"));
    QCOMPARE(fx.newLogLines(), QStringList());
}

void GeneralFilesTest::everyByteValueSurvivesTheMemo() {
    // The memo's own plain text turns each no-break space (0xA0) into a blank: a file that
    // only passed through the memo must come back byte for byte.
    ModDir mod;
    mod.write(QStringLiteral("bytes.txt"), everyTextByte());
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("bytes.txt"));
    clickSave(fx);
    // The input already has CR LF on every line and at its end, so the save's rewriting of breaks
    // has nothing to change and the whole file can be compared.
    QCOMPARE(mod.read(QStringLiteral("bytes.txt")), everyTextByte());
}

void GeneralFilesTest::saveBeforeAnyLoadDoesNothing() {
    ModDir mod;
    mod.write(QStringLiteral("notes.txt"), "keep\r\n");
    FormFixture fx(mod.path());
    fx.markLog();
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("typed"));
    clickSave(fx);
    QCOMPARE(QDir(mod.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    QCOMPARE(mod.read(QStringLiteral("notes.txt")), QByteArray("keep\r\n"));
    QCOMPARE(fx.newLogLines(), QStringList());
}

void GeneralFilesTest::refusedFileKeepsTheMemoAndItsFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("vanish");
    QTest::addColumn<qint64>("sparseSize");

    // The file is there when the window reads its list and is removed before the click, so the
    // list still offers a name that no longer exists.
    QTest::addRow("vanished") << "gone.txt" << QByteArray("x\r\n") << true << qint64(0);
    // The length of 12 is given because the constructor would otherwise stop at the first NUL,
    // after three bytes.
    QByteArray binary("MZ\x90\0\x03\0\0\0\r\n\x04\0", 12);
    QTest::addRow("binary") << "tool.exe" << binary << false << qint64(0);
    // Refused for its single 100 KiB line, not for its size: largeTextFileLoads takes 20 MB in
    // lines of 60 bytes.
    QTest::addRow("line without end")
        << "blob.txt" << QByteArray(100 * 1024, 'x') << false << qint64(0);
    // Sparse: the size alone refuses it, the file is never read.
    QTest::addRow("too large") << "huge.log" << QByteArray() << false << qint64(40) * 1024 * 1024;
}

void GeneralFilesTest::refusedFileKeepsTheMemoAndItsFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, vanish);
    QFETCH(qint64, sparseSize);

    ModDir mod;
    mod.write(QStringLiteral("first.txt"), "first\r\n");
    const QString path = mod.write(name, bytes);
    if (sparseSize > 0)
        QVERIFY(QFile::resize(path, sparseSize));
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("first.txt"));
    if (vanish)
        QVERIFY(QFile::remove(path));
    fx->showManagerPage(TForm1::PageGo);
    fx.markLog();

    clickAll(fx, name);
    QCOMPARE(withoutReasons(fx.newLogLines()), QStringList{"Load fail!!: "});
    QCOMPARE(ui(fx).Manager->currentIndex(), int(TForm1::PageMan));
    QVERIFY(fx->session().loadFailed);
    QCOMPARE(ui(fx).test->toPlainText(), QStringLiteral("first\n"));
    QCOMPARE(fx->session().manPath, mod.filePath(QStringLiteral("first.txt")));

    // The save still goes to the file loaded before; the refused one stays as it was.
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("more "));
    clickSave(fx);
    QCOMPARE(mod.read(QStringLiteral("first.txt")), QByteArray("more first\r\n"));
    QCOMPARE(mod.exists(name), !vanish);
    if (!vanish && sparseSize == 0)
        QCOMPARE(mod.read(name), bytes);
    if (sparseSize > 0)
        QCOMPARE(QFileInfo(path).size(), sparseSize);
}

void GeneralFilesTest::largeTextFileLoads() {
    // 20 MB of ordinary lines is text: it loads (in about a second) and saves back whole.
    ModDir mod;
    const QByteArray line = QByteArray(58, 'q') + "\r\n";
    const QByteArray big = line.repeated(20 * 1024 * 1024 / line.size());
    mod.write(QStringLiteral("big.txt"), big);
    FormFixture fx(mod.path());
    fx.markLog();
    clickAll(fx, QStringLiteral("big.txt"));
    QCOMPARE(fx.newLogLines(), QStringList());
    QCOMPARE(ui(fx).test->blockCount(), int(big.size() / line.size()) + 1);
    clickSave(fx);
    QVERIFY(mod.read(QStringLiteral("big.txt")) == big);
}

void GeneralFilesTest::successfulLoadClearsLoadFailed() {
    ModDir mod;
    mod.write(QStringLiteral("a.txt"), "a\r\n");
    FormFixture fx(mod.path());
    fx->session().loadFailed = true;
    clickAll(fx, QStringLiteral("a.txt"));
    QVERIFY(!fx->session().loadFailed);
}

void GeneralFilesTest::saveFailureIsLoggedAndKeepsTheFile() {
    ModDir mod;
    mod.write(QStringLiteral("a.txt"), "a\r\n");
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("a.txt"));
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("typed "));
    // The file's folder is gone: nothing can be written there.
    fx->session().manPath = mod.filePath(QStringLiteral("gone/a.txt"));
    fx.markLog();
    clickSave(fx);
    const QStringList lines = fx.newLogLines();
    QCOMPARE(lines.value(0), QStringLiteral("Save fail!!: "));
    // The reason, in the log and on the page the user looks at.
    QVERIFY2(lines.value(1).contains(fx->session().manPath), qPrintable(lines.join(u'|')));
    QVERIFY(ui(fx).messagebar && ui(fx).messagebar->isVisible());
    QVERIFY(ui(fx).messagebar->message().contains(lines.value(1)));
    QVERIFY(!mod.exists(QStringLiteral("gone")));
    QVERIFY(!fx->session().loadFailed);
}

void GeneralFilesTest::readOnlyFileFailsToSaveAndStaysWhole() {
    ModDir mod;
    const QString path = mod.write(QStringLiteral("locked.txt"), "locked\r\n");
    // The directory would let a new file be renamed over the locked one.
    setMode(mod.path(), 0777);
    setMode(path, 0444, true);
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("locked.txt"));
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("changed "));
    fx.markLog();
    {
        Unprivileged nobody;
        clickSave(fx);
    }
    QCOMPARE(fx.newLogLines().value(0), QStringLiteral("Save fail!!: "));
    QCOMPARE(mod.read(QStringLiteral("locked.txt")), QByteArray("locked\r\n"));
    QCOMPARE(QDir(mod.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.txt"});
}

void GeneralFilesTest::keyboardMoveLoadsEachFilePassed() {
    ModDir mod;
    mod.write(QStringLiteral("a.txt"), "a\r\n");
    mod.write(QStringLiteral("b.txt"), "b\r\n");
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("a.txt"));
    QCOMPARE(ui(fx).test->toPlainText(), QStringLiteral("a\n"));
    QTest::keyClick(ui(fx).listado, Qt::Key_Down);
    QCOMPARE(ui(fx).test->toPlainText(), QStringLiteral("b\n"));
    QCOMPARE(fx->session().manPath, mod.filePath(QStringLiteral("b.txt")));
}

void GeneralFilesTest::saveKeepsTheFilesLineBreaks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addRow("LF") << QByteArray("one\ntwo\n") << QByteArray("one\ntwo more\n");
    QTest::addRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QByteArray("one\r\ntwo more\r\n");
    QTest::addRow("CR") << QByteArray("one\rtwo\r") << QByteArray("one\rtwo more\r");
}

// The save once turned every line feed of a Unix file into CR LF, a change on every line.
void GeneralFilesTest::saveKeepsTheFilesLineBreaks() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    ModDir mod;
    mod.write(QStringLiteral("notes.txt"), bytes);
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("notes.txt"));
    ui(fx).test->setFocus();
    ui(fx).test->moveCursor(QTextCursor::Start);
    QTest::keyClick(ui(fx).test, Qt::Key_Down);
    QTest::keyClick(ui(fx).test, Qt::Key_End);
    QTest::keyClicks(ui(fx).test, QStringLiteral(" more"));
    clickSave(fx);
    QCOMPARE(mod.read(QStringLiteral("notes.txt")), saved);
}

// The save once wrote over a file another program had changed since it was loaded.
void GeneralFilesTest::anotherProgramsChangeIsKept() {
    ModDir mod;
    mod.write(QStringLiteral("notes.txt"), "mine\r\n");
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("notes.txt"));
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("typed "));
    mod.write(QStringLiteral("notes.txt"), "theirs, a longer line\r\n");
    fx.markLog();
    clickSave(fx);
    QCOMPARE(mod.read(QStringLiteral("notes.txt")), QByteArray("theirs, a longer line\r\n"));
    QCOMPARE(mod.read(QStringLiteral("notes.txt.mine")), QByteArray("typed mine\r\n"));
    const QStringList lines = fx.newLogLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral(":: Changed on disk: ")) &&
                 lines.at(0).endsWith(mod.filePath(QStringLiteral("notes.txt.mine"))),
             qPrintable(lines.at(0)));
    QVERIFY(ui(fx).messagebar &&
            ui(fx).messagebar->message().contains(QStringLiteral("notes.txt.mine")));
}

void GeneralFilesTest::clickKeepsEditedText_data() {
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("replaced");
    const int none = QMessageBox::NoButton;
    QTest::addRow("autosave") << true << none << false << true << true;
    QTest::addRow("autosave, arrow key") << true << none << true << true << true;
    QTest::addRow("asked: save") << false << int(QMessageBox::Save) << false << true << true;
    QTest::addRow("asked: discard") << false << int(QMessageBox::Discard) << false << false << true;
    QTest::addRow("asked: cancel") << false << int(QMessageBox::Cancel) << false << false << false;
    QTest::addRow("asked: cancel, arrow key")
        << false << int(QMessageBox::Cancel) << true << false << false;
}

// A single click on another file (or an arrow key in the list) once replaced the memo's edited
// text without a word.
void GeneralFilesTest::clickKeepsEditedText() {
    QFETCH(bool, autosave);
    QFETCH(int, answer);
    QFETCH(bool, keys);
    QFETCH(bool, written);
    QFETCH(bool, replaced);
    ModDir mod;
    mod.write(QStringLiteral("a.txt"), "a\n");
    mod.write(QStringLiteral("b.txt"), "b\r\n");
    FormFixture fx(mod.path());
    ui(fx).auto_->setChecked(autosave);
    clickAll(fx, QStringLiteral("a.txt"));
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("typed "));
    fx.markLog();
    MessageBoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
    if (keys) {
        ui(fx).listado->setFocus();
        QTest::keyClick(ui(fx).listado, Qt::Key_Down);
    } else {
        clickAll(fx, QStringLiteral("b.txt"));
    }
    QCOMPARE(answerer.seen().size(), autosave ? 0 : 1);
    QCOMPARE(mod.read(QStringLiteral("a.txt")), written ? "typed a\n" : "a\n");
    QCOMPARE(ui(fx).test->toPlainText(),
             replaced ? QStringLiteral("b\n") : QStringLiteral("typed a\n"));
    QCOMPARE(fx->session().manPath,
             mod.filePath(replaced ? QStringLiteral("b.txt") : QStringLiteral("a.txt")));
    QCOMPARE(fx.newLogLines(), autosave ? QStringList{QStringLiteral(":: Autosaved: ") +
                                                      mod.filePath(QStringLiteral("a.txt"))}
                                        : QStringList());
    // Once saved or loaded anew, a click asks nothing more.
    if (replaced) {
        clickAll(fx, QStringLiteral("a.txt"));
        QCOMPARE(answerer.seen().size(), autosave ? 0 : 1);
    }
}

// A text that could not be written stays, tied to its file, and the user is told why.
void GeneralFilesTest::failedAutosaveRefusesTheClick() {
    ModDir mod;
    mod.write(QStringLiteral("a.txt"), "a\r\n");
    mod.write(QStringLiteral("b.txt"), "b\r\n");
    FormFixture fx(mod.path());
    clickAll(fx, QStringLiteral("a.txt"));
    ui(fx).test->setFocus();
    QTest::keyClicks(ui(fx).test, QStringLiteral("typed "));
    fx->session().manPath = mod.filePath(QStringLiteral("gone/a.txt"));
    fx.markLog();
    const QRect memoBefore = ui(fx).test->geometry();
    const QRect pagesBefore = ui(fx).Manager->geometry();
    clickAll(fx, QStringLiteral("b.txt"));
    QCOMPARE(ui(fx).test->toPlainText(), QStringLiteral("typed a\n"));
    // The bar lies over the pages' lower edge: no control of the window moves for it.
    QCOMPARE(ui(fx).test->geometry(), memoBefore);
    QCOMPARE(ui(fx).Manager->geometry(), pagesBefore);
    QCOMPARE(fx->session().manPath, mod.filePath(QStringLiteral("gone/a.txt")));
    const QStringList lines = fx.newLogLines();
    QCOMPARE(lines.value(0), QStringLiteral("Autosaved fail!!: "));
    QVERIFY(ui(fx).messagebar && ui(fx).messagebar->isVisible());
    QVERIFY2(ui(fx).messagebar->message().contains(mod.filePath(QStringLiteral("b.txt"))),
             qPrintable(ui(fx).messagebar->message()));
    QCOMPARE(ui(fx).messagebar->geometry().bottom(), ui(fx).Manager->height() - 1);
    QCOMPARE(ui(fx).messagebar->width(), ui(fx).Manager->width());
    // Its close button hides it.
    QTest::mouseClick(ui(fx).messagebar->findChild<QWidget*>(QStringLiteral("messageclose")),
                      Qt::LeftButton);
    QVERIFY(!ui(fx).messagebar->isVisible());
}

void GeneralFilesTest::filterEntriesSetTheMask_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("listed");
    // The lower-case mask finds PROGS.SRC, so masks match without regard to case.
    QTest::addRow("Proyect SRC.") << 1 << "Proyect SRC."
                                  << "progs.src" << QStringList{"PROGS.SRC"};
    QTest::addRow("Text files.") << 2 << "Text files."
                                 << "*.txt" << QStringList{"readme.txt"};
    QTest::addRow("Web Docs.") << 3 << "Web Docs."
                               << "*.htm*" << QStringList{"index.htm", "page.html"};
    // "*.*" lists Makefile too, although its name has no dot. The order ignores case: Makefile
    // stands between index.htm and page.html.
    QTest::addRow("All files") << 0 << "All files (*.*)"
                               << "*.*" << QStringList{"index.htm", "Makefile",   "page.html",
                                                       "PROGS.SRC", "readme.txt", "weapons.qc"};
}

void GeneralFilesTest::filterEntriesSetTheMask() {
    QFETCH(int, entry);
    QFETCH(QString, shown);
    QFETCH(QString, mask);
    QFETCH(QStringList, listed);

    ModDir mod;
    for (const char* name :
         {"PROGS.SRC", "readme.txt", "index.htm", "page.html", "weapons.qc", "Makefile"})
        mod.write(QLatin1String(name), "x\r\n");
    FormFixture fx(mod.path());
    fx->showManagerPage(TForm1::PageMan);
    QCOMPARE(ui(fx).FilterComboBox1->count(), 4);
    // Chosen with the keyboard, from the entry before it (the first entry from the last).
    ui(fx).FilterComboBox1->setFocus();
    if (entry == 0) {
        QTest::keyClick(ui(fx).FilterComboBox1, Qt::Key_End);
        QTest::keyClick(ui(fx).FilterComboBox1, Qt::Key_Home);
    } else {
        for (int i = 0; i < entry; ++i)
            QTest::keyClick(ui(fx).FilterComboBox1, Qt::Key_Down);
    }
    QCOMPARE(ui(fx).FilterComboBox1->currentText(), shown);
    QCOMPARE(ui(fx).listado->mask(), mask);
    QCOMPARE(entries(ui(fx).listado), listed);
}

TARVEN_TEST(GeneralFilesTest);
#include "general_files_test.moc"
