// SPDX-License-Identifier: GPL-3.0-or-later
// "Create New", the QC list's "create new" and "delete this", and the re-reading of the lists,
// driven through the window.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/list_helpers.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tarven::test;

namespace {

// The exact file that "Create New" writes for the name "weapons": the name without its extension
// in the middle, CR LF throughout, and two blanks after the slashes of the second and fourth
// lines.
const QByteArray weaponsBanner = "/////////////////////\r\n"
                                 "//  \r\n"
                                 "//  weapons\r\n"
                                 "//  \r\n"
                                 "/////////////////////\r\n";

void typeNewName(FormFixture& fx, const QString& name) {
    fx->showManagerPage(TForm1::PageMan);
    ui(fx).newqc->setFocus();
    ui(fx).newqc->clear();
    // A name with a NUL in it can only be pasted.
    if (name.contains(QChar(0)))
        ui(fx).newqc->insert(name);
    else
        QTest::keyClicks(ui(fx).newqc, name);
}

void clickCreateNew(FormFixture& fx) {
    QTest::mouseClick(ui(fx).create_new, Qt::LeftButton);
}

// Opens the QC list's popup menu with a right click and picks an item.
void chooseFromQcMenu(FormFixture& fx, QAction* item) {
    QWidget* viewport = ui(fx).qclista->viewport();
    const QPoint at(5, viewport->height() - 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &rightClick);
    QMenu* menu = ui(fx).PopupMenu1;
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Sorted by name for comparing with a fixed list, and with hidden files, so that strays such as
// ".qc" are seen. Directories are left out.
QStringList filesIn(const ModDir& mod) {
    return QDir(mod.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Each case has its own directory and window, the directory declared first so that it outlives the
// window. A message box is expected just where a MessageBoxAnswerer is in scope, and its seen()
// tells how many came and what they showed.
class HousekeepingTest : public QObject {
    Q_OBJECT
private slots:
    void createNewWritesTheBanner();
    void createNewFromTheQcMenu();
    void createNewRefuses_data();
    void createNewRefuses();
    void createNewInAReadOnlyDirectory();
    void deleteThisAsksFirst_data();
    void deleteThisAsksFirst();
    void deleteThisNeverReplacesABak();
    void deleteThisWithNothingSelected();
    void refreshKeepsTheAllListAsTheFilterBoxShows_data();
    void refreshKeepsTheAllListAsTheFilterBoxShows();
    void settingAsideTheEditedFileLetsItGo();
    void workingDirectoryMadeAnew();
};

void HousekeepingTest::createNewWritesTheBanner() {
    ModDir mod;
    mod.write(QStringLiteral("defs.qc"), "float x;\r\n");
    FormFixture fx(mod.path());
    ui(fx).qcedit->setText(QStringLiteral("held"));
    ui(fx).TabbedNotebook1->setCurrentIndex(1);
    clickEntry(ui(fx).listado, QStringLiteral("defs.qc"));
    ui(fx).TabbedNotebook1->setCurrentIndex(0);
    clickEntry(ui(fx).qclista, QStringLiteral("defs.qc"));
    fx.markLog();

    typeNewName(fx, QStringLiteral("weapons"));
    clickCreateNew(fx);

    QCOMPARE(mod.read(QStringLiteral("weapons.qc")), weaponsBanner);
    QCOMPARE(ui(fx).newqc->text(), QStringLiteral("weapons"));
    QCOMPARE(entries(ui(fx).qclista), (QStringList{"defs.qc", "weapons.qc"}));
    QCOMPARE(entries(ui(fx).listado), (QStringList{"defs.qc", "weapons.qc"}));
    QCOMPARE(selectedEntries(ui(fx).qclista), QStringList());
    QCOMPARE(selectedEntries(ui(fx).listado), QStringList());
    QCOMPARE(ui(fx).qcedit->plainText(), QStringLiteral("held"));
    QCOMPARE(fx.newLogLines(), QStringList());
}

void HousekeepingTest::createNewFromTheQcMenu() {
    ModDir mod;
    FormFixture fx(mod.path());
    typeNewName(fx, QStringLiteral("weapons"));
    chooseFromQcMenu(fx, ui(fx).donewqc);
    QCOMPARE(mod.read(QStringLiteral("weapons.qc")), weaponsBanner);
    QCOMPARE(entries(ui(fx).qclista), QStringList{"weapons.qc"});
}

void HousekeepingTest::createNewRefuses_data() {
    QTest::addColumn<QString>("name");
    // It made the hidden file ".qc", which no list shows.
    QTest::addRow("empty name") << "";
    // The extension is added to what is typed, so "weapons" meets weapons.qc. In the same way the
    // next two rows meet link.qc and folder.qc.
    QTest::addRow("existing file") << "weapons";
    QTest::addRow("link of that name") << "link";
    QTest::addRow("directory of that name") << "folder";
    QTest::addRow("missing directory") << "missing/x";
    // With its extension this is 303 characters, more than the 255 that common file systems allow
    // for one name.
    QTest::addRow("name too long") << QString(300, u'n');
    // Up to its NUL the name is that of the existing file.
    QTest::addRow("name with a NUL")
        << QStringLiteral("weapons.qc") + QChar(0) + QStringLiteral("x");
}

void HousekeepingTest::createNewRefuses() {
    QFETCH(QString, name);

    ModDir mod;
    mod.write(QStringLiteral("weapons.qc"), "void() fire = {};\r\n");
    QVERIFY(QFile::link(mod.filePath(QStringLiteral("weapons.qc")),
                        mod.filePath(QStringLiteral("link.qc"))));
    const QByteArray linkBytes = mod.read(QStringLiteral("link.qc"));
    QVERIFY(QDir(mod.path()).mkdir(QStringLiteral("folder.qc")));
    FormFixture fx(mod.path());
    ui(fx).TabbedNotebook1->setCurrentIndex(0);
    clickEntry(ui(fx).qclista, QStringLiteral("weapons.qc"));
    fx.markLog();
    typeNewName(fx, name);
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        clickCreateNew(fx);
        QCOMPARE(answer.seen().size(), 1);
        QCOMPARE(answer.seen().front().title, QStringLiteral(":: Tarven ::"));
        QCOMPARE(answer.seen().front().icon, QMessageBox::Critical);
        QCOMPARE(answer.seen().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(answer.seen().front().text.endsWith(u'.'));
    }
    QCOMPARE(mod.read(QStringLiteral("weapons.qc")), QByteArray("void() fire = {};\r\n"));
    QCOMPARE(filesIn(mod), (QStringList{"link.qc", "weapons.qc"}));
    // A link stays a link; on Windows it is a shortcut, a file of its own, left as it was.
    QCOMPARE(mod.read(QStringLiteral("link.qc")), linkBytes);
#ifndef Q_OS_WIN
    QVERIFY(!mod.exists(QStringLiteral(".qc")));
    QVERIFY(QFileInfo(mod.filePath(QStringLiteral("link.qc"))).isSymLink());
#endif
    // The lists were not read again: the selection stands.
    QCOMPARE(selectedEntries(ui(fx).qclista), QStringList{"weapons.qc"});
    QCOMPARE(fx.newLogLines(), QStringList());
    // The window goes on: the next name is created.
    typeNewName(fx, QStringLiteral("next"));
    clickCreateNew(fx);
    QVERIFY(mod.exists(QStringLiteral("next.qc")));
}

void HousekeepingTest::createNewInAReadOnlyDirectory() {
    TARVEN_SKIP_WITHOUT_READ_ONLY_DIRECTORIES();
    ModDir mod;
    // 0555 lets the window enter and list the directory but refuses new files in it.
    setMode(mod.path(), 0555);
    FormFixture fx(mod.path());
    typeNewName(fx, QStringLiteral("weapons"));
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        // Declared after the answerer and so destroyed before it: the user is switched back first.
        // The window itself was opened before the switch.
        Unprivileged nobody;
        clickCreateNew(fx);
        QCOMPARE(answer.seen().size(), 1);
        QCOMPARE(answer.seen().front().icon, QMessageBox::Critical);
    }
    // Changed back after the block, when the process has its own user again.
    setMode(mod.path(), 0700);
    QCOMPARE(filesIn(mod), QStringList());
}

void HousekeepingTest::deleteThisAsksFirst_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("qcList");
    // The file is renamed, not removed. weapons.qc.bak no longer fits the QC list's mask, so that
    // list loses the entry while the directory still has two files.
    QTest::addRow("OK sets the file aside")
        << QMessageBox::Ok << QStringList{"misc.qc", "weapons.qc.bak"} << QStringList{"misc.qc"};
    QTest::addRow("Cancel keeps it") << QMessageBox::Cancel << QStringList{"misc.qc", "weapons.qc"}
                                     << QStringList{"misc.qc", "weapons.qc"};
}

void HousekeepingTest::deleteThisAsksFirst() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, files);
    QFETCH(QStringList, qcList);

    ModDir mod;
    mod.write(QStringLiteral("weapons.qc"), "void() fire = {};\r\n");
    mod.write(QStringLiteral("misc.qc"), "\r\n");
    FormFixture fx(mod.path());
    ui(fx).TabbedNotebook1->setCurrentIndex(0);
    clickEntry(ui(fx).qclista, QStringLiteral("weapons.qc"));
    fx.markLog();
    {
        MessageBoxAnswerer answerer(answer);
        chooseFromQcMenu(fx, ui(fx).deleteme);
        QCOMPARE(answerer.seen().size(), 1);
        const MessageBoxAnswerer::Seen& box = answerer.seen().front();
        QCOMPARE(box.title, QStringLiteral("Deleting file"));
        QCOMPARE(box.text, QStringLiteral("Delete this file?"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    QCOMPARE(filesIn(mod), files);
    const QString kept =
        files.contains(QStringLiteral("weapons.qc")) ? "weapons.qc" : "weapons.qc.bak";
    QCOMPARE(mod.read(kept), QByteArray("void() fire = {};\r\n"));
    // Both lists are read again in every case, so their selections are gone.
    QCOMPARE(entries(ui(fx).qclista), qcList);
    QCOMPARE(selectedEntries(ui(fx).qclista), QStringList());
    QCOMPARE(entries(ui(fx).listado), files);
    QCOMPARE(fx.newLogLines(), QStringList());
}

void HousekeepingTest::deleteThisNeverReplacesABak() {
    ModDir mod;
    mod.write(QStringLiteral("weapons.qc"), "new\r\n");
    mod.write(QStringLiteral("weapons.qc.bak"), "old\r\n");
    FormFixture fx(mod.path());
    ui(fx).TabbedNotebook1->setCurrentIndex(0);
    clickEntry(ui(fx).qclista, QStringLiteral("weapons.qc"));
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        chooseFromQcMenu(fx, ui(fx).deleteme);
        // The question, then why nothing was set aside (it said nothing).
        QCOMPARE(answer.seen().size(), 2);
        QCOMPARE(answer.seen().at(1).text,
                 QStringLiteral("Cannot set aside %1: %1.bak already exists.")
                     .arg(mod.filePath(QStringLiteral("weapons.qc"))));
    }
    QCOMPARE(mod.read(QStringLiteral("weapons.qc")), QByteArray("new\r\n"));
    QCOMPARE(mod.read(QStringLiteral("weapons.qc.bak")), QByteArray("old\r\n"));
    QCOMPARE(selectedEntries(ui(fx).qclista), QStringList());
}

void HousekeepingTest::deleteThisWithNothingSelected() {
    ModDir mod;
    mod.write(QStringLiteral("weapons.qc"), "x\r\n");
    FormFixture fx(mod.path());
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        chooseFromQcMenu(fx, ui(fx).deleteme);
        QCOMPARE(answer.seen().size(), 1);
    }
    QCOMPARE(filesIn(mod), QStringList{"weapons.qc"});
}

// The lists are read anew after "Create New" and "delete this": the QC list under its own mask,
// the All list under the one its filter box shows, so box and list never disagree.
void HousekeepingTest::refreshKeepsTheAllListAsTheFilterBoxShows_data() {
    QTest::addColumn<bool>("byDelete");
    QTest::addColumn<QStringList>("qcList");
    QTest::addRow("Create New") << false << QStringList{"old.qc", "weapons.qc"};
    // old.qc is the one QC file, so setting it aside leaves that list empty.
    QTest::addRow("delete this") << true << QStringList{};
}

void HousekeepingTest::refreshKeepsTheAllListAsTheFilterBoxShows() {
    QFETCH(bool, byDelete);
    QFETCH(QStringList, qcList);
    ModDir mod;
    mod.write(QStringLiteral("readme.txt"), "r\r\n");
    mod.write(QStringLiteral("old.qc"), "\r\n");
    FormFixture fx(mod.path());
    fx->showManagerPage(TForm1::PageMan);
    ui(fx).FilterComboBox1->setFocus();
    QTest::keyClick(ui(fx).FilterComboBox1, Qt::Key_Down);
    QTest::keyClick(ui(fx).FilterComboBox1, Qt::Key_Down);
    QCOMPARE(ui(fx).FilterComboBox1->currentText(), QStringLiteral("Text files."));
    QCOMPARE(entries(ui(fx).listado), QStringList{"readme.txt"});
    if (byDelete) {
        clickEntry(ui(fx).qclista, QStringLiteral("old.qc"));
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        chooseFromQcMenu(fx, ui(fx).deleteme);
        QCOMPARE(answerer.seen().size(), 1);
    } else {
        typeNewName(fx, QStringLiteral("weapons"));
        clickCreateNew(fx);
    }
    QCOMPARE(entries(ui(fx).qclista), qcList);
    QCOMPARE(ui(fx).qclista->mask(), QStringLiteral("*.qc;*.src"));
    QCOMPARE(ui(fx).FilterComboBox1->currentText(), QStringLiteral("Text files."));
    QCOMPARE(ui(fx).listado->mask(), QStringLiteral("*.txt"));
    QCOMPARE(entries(ui(fx).listado), QStringList{"readme.txt"});
}

// The next autosave wrote the edited file back under its old name, undoing the set-aside.
void HousekeepingTest::settingAsideTheEditedFileLetsItGo() {
    ModDir mod;
    mod.write(QStringLiteral("weapons.qc"), "void() fire = {};\r\n");
    mod.write(QStringLiteral("misc.qc"), "\r\n");
    FormFixture fx(mod.path());
    doubleClickEntry(ui(fx).qclista, QStringLiteral("weapons.qc"));
    ui(fx).qcedit->setSelStart(0);
    QTest::keyClicks(ui(fx).qcedit, "//");
    ui(fx).TabbedNotebook1->setCurrentIndex(0);
    clickEntry(ui(fx).qclista, QStringLiteral("weapons.qc"));
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        chooseFromQcMenu(fx, ui(fx).deleteme);
    }
    // The edit went aside with the file.
    QCOMPARE(mod.read(QStringLiteral("weapons.qc.bak")), QByteArray("//void() fire = {};\r\n"));
    QVERIFY(fx->session().editPath.isEmpty());
    doubleClickEntry(ui(fx).qclista, QStringLiteral("misc.qc"));
    QCOMPARE(filesIn(mod), (QStringList{"misc.qc", "weapons.qc.bak"}));
}

// The directory removed and made anew under the same name: the old one stayed the process's
// current directory, and everything named without a path failed there.
void HousekeepingTest::workingDirectoryMadeAnew() {
#ifdef Q_OS_WIN
    QSKIP("Windows does not remove a directory that is a process's current one: not tested.");
#endif
    ModDir mod;
    const QString here = mod.filePath(QStringLiteral("mod"));
    mod.write(QStringLiteral("mod/weapons.qc"), "\r\n");
    FormFixture fx(here);
    QVERIFY(QDir(here).removeRecursively());
    QVERIFY(QDir().mkpath(here));
    typeNewName(fx, QStringLiteral("fresh"));
    clickCreateNew(fx);
    QVERIFY(QFileInfo::exists(QDir(here).filePath(QStringLiteral("fresh.qc"))));
    ui(fx).xxtfile->setText(QStringLiteral("keep"));
    QTest::mouseClick(ui(fx).salvaxss, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(QDir(here).filePath(QStringLiteral("keep.snip"))));
}

TARVEN_TEST(HousekeepingTest);
#include "housekeeping_test.moc"
