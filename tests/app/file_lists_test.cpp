// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory and the three file lists: what they show, the event order the
// handlers rely on, and how the directory list, the drive box and the filter box move them.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/list_helpers.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/notebook.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

// Records the events of a file list in the order they come.
struct EventLog {
    // Every event is noted with the name selected at the moment it is raised, so the order and the
    // selection a handler would see are checked together. "change:" with nothing after it means
    // that no entry was selected.
    explicit EventLog(FileListBox* list) {
        QObject::connect(list, &FileListBox::clicked, list, [this, list] {
            events << QStringLiteral("click:") + list->selectedName();
        });
        QObject::connect(list, &FileListBox::changed, list, [this, list] {
            events << QStringLiteral("change:") + list->selectedName();
        });
        QObject::connect(list, &FileListBox::doubleClicked, list, [this, list] {
            events << QStringLiteral("dblclick:") + list->selectedName();
        });
    }
    // Returns what has gathered and empties the list in one step, so each check covers only the
    // events since the last one.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

// Resolves symbolic links, because a temporary directory may be reached through one while the
// lists show the real path. The result is empty for a directory that does not exist, so it has to
// be taken before a case removes the directory.
QString canonical(const QString& path) {
    return QDir::toNativeSeparators(QDir(path).canonicalPath());
}

// A native path below a native directory, as the lists give it.
QString under(const QString& directory, const QString& name) {
    // Expects a directory without a separator at its end; a root directory would get two.
    return directory + QDir::separator() + name;
}

// Compares whole native paths, letter by letter, and gives -1 when no row has the path. Cases use
// that to prove that a line has gone.
int rowOf(DirectoryListBox* dir, const QString& path) {
    for (int i = 0; i < dir->count(); ++i)
        if (dir->pathOfRow(i) == path)
            return i;
    return -1;
}

// The point is in viewport coordinates, so the mouse events built from it must go to
// list->viewport() and not to the list itself. The row has to exist.
QPoint centreOfRow(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

class FileListsTest : public QObject {
    Q_OBJECT

private slots:
    void listsShowTheirMasks();
    void oddNamesAndNoMatches();
    void clickChangeDoubleClickOrder();
    void keyboardMovesRaiseClickThenChange();
    void enterOnAnEntryIsItsDoubleClick();
    void rightClickKeepsTheSelection();
    void readingAnewClearsTheSelectionAndRaisesChange();
    void directoryListLines();
    void singleClickOnlyHighlightsDoubleClickOpens();
    void enterOpensTheHighlightedDirectory();
    void openingTheCurrentDirectoryChangesNothing();
    void directoryThatCannotBeEnteredChangesNothing();
    void vanishedDirectoryLeavesConsistentLists();
    void filterBoxSetsTheAllListMask_data();
    void filterBoxSetsTheAllListMask();
    void driveBoxSameDriveChangesNothing();
    void driveThatCannotBeEnteredChangesNothing();

private:
    void fill(ModDir& mod);
};

// Eight of these names are expected in the All list. The hidden file must show up nowhere, and the
// two files in sub-directories appear only once their directory is opened. Other cases count on
// this set: adding a plain file here changes the 8 that the filter case expects.
void FileListsTest::fill(ModDir& mod) {
    mod.write("weapons.qc", "// w\r\n");
    mod.write("AI.QC", "// ai\r\n");
    mod.write("progs.src", "progs.dat\r\n");
    mod.write("notes.txt", "n\r\n");
    mod.write("index.html", "<html>\r\n");
    mod.write("old.htm", "<html>\r\n");
    mod.write("blood.snip", "x\r\n");
    mod.write("README", "no extension\r\n");
    mod.write(".hidden.qc", "// hidden\r\n");
    mod.write("sub/inner.qc", "// in a sub-directory\r\n");
    mod.write("Beta/x.txt", "x\r\n");
}

void FileListsTest::listsShowTheirMasks() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    QCOMPARE(entries(ui(f).qclista), (QStringList{"AI.QC", "progs.src", "weapons.qc"}));
    QCOMPARE(entries(ui(f).listado), (QStringList{"AI.QC", "blood.snip", "index.html", "notes.txt",
                                                  "old.htm", "progs.src", "README", "weapons.qc"}));
    QCOMPARE(entries(ui(f).xxtfilebox), QStringList{"blood.snip"});
    QCOMPARE(ui(f).qclista->directory(), canonical(mod.path()));
    QCOMPARE(QDir::currentPath(), QDir(mod.path()).canonicalPath());
}

void FileListsTest::oddNamesAndNoMatches() {
    ModDir mod;
    mod.write("with blank.qc", "a\r\n");
    mod.write(QString::fromUtf8("m\xc3\xbasica.qc"), "b\r\n");
    mod.write("a&b;c.qc", "c\r\n");
    mod.write("plain.txt", "d\r\n");
    FormFixture f(mod.path());
    QCOMPARE(entries(ui(f).qclista),
             (QStringList{"a&b;c.qc", QString::fromUtf8("m\xc3\xbasica.qc"), "with blank.qc"}));
    QCOMPARE(ui(f).xxtfilebox->count(), 0);
    clickEntry(ui(f).qclista, "with blank.qc");
    QCOMPARE(ui(f).qclista->FileName(), under(canonical(mod.path()), "with blank.qc"));
}

void FileListsTest::clickChangeDoubleClickOrder() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    EventLog log(ui(f).qclista);

    clickEntry(ui(f).qclista, "weapons.qc");
    QCOMPARE(log.take(), (QStringList{"click:weapons.qc", "change:weapons.qc"}));
    clickEntry(ui(f).qclista, "weapons.qc");
    QCOMPARE(log.take(), QStringList{"click:weapons.qc"});

    // A double click on an entry not selected yet starts with the events of its click.
    doubleClickEntry(ui(f).qclista, "AI.QC");
    QCOMPARE(log.take(), (QStringList{"click:AI.QC", "change:AI.QC", "dblclick:AI.QC"}));
    doubleClickEntry(ui(f).qclista, "AI.QC");
    QCOMPARE(log.take(), (QStringList{"click:AI.QC", "dblclick:AI.QC"}));
    QCOMPARE(ui(f).qclista->FileName(), under(canonical(mod.path()), "AI.QC"));
}

void FileListsTest::keyboardMovesRaiseClickThenChange() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    clickEntry(ui(f).qclista, "AI.QC");
    EventLog log(ui(f).qclista);
    QTest::keyClick(ui(f).qclista, Qt::Key_Down);
    QTest::keyClick(ui(f).qclista, Qt::Key_Down);
    QCOMPARE(log.take(), (QStringList{"click:progs.src", "change:progs.src", "click:weapons.qc",
                                      "change:weapons.qc"}));
}

void FileListsTest::enterOnAnEntryIsItsDoubleClick() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    EventLog log(ui(f).qclista);
    // Nothing selected yet: Enter opens nothing.
    QTest::keyClick(ui(f).qclista, Qt::Key_Return);
    QVERIFY(log.take().isEmpty());
    clickEntry(ui(f).qclista, "weapons.qc");
    log.take();
    QTest::keyClick(ui(f).qclista, Qt::Key_Return);
    QCOMPARE(log.take(), QStringList{"dblclick:weapons.qc"});
    QCOMPARE(f->session().editPath, under(canonical(mod.path()), "weapons.qc"));
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
    QTest::keyClick(ui(f).qclista, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(log.take(), QStringList{"dblclick:weapons.qc"});
}

void FileListsTest::rightClickKeepsTheSelection() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    clickEntry(ui(f).qclista, "AI.QC");
    EventLog log(ui(f).qclista);
    const QPoint other = ui(f).qclista->visualItemRect(ui(f).qclista->item(2)).center();
    QTest::mousePress(ui(f).qclista->viewport(), Qt::RightButton, {}, other);
    QTest::mouseRelease(ui(f).qclista->viewport(), Qt::RightButton, {}, other);
    QCOMPARE(ui(f).qclista->selectedName(), QStringLiteral("AI.QC"));
    QVERIFY(log.take().isEmpty());
}

void FileListsTest::readingAnewClearsTheSelectionAndRaisesChange() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    clickEntry(ui(f).qclista, "weapons.qc");
    EventLog log(ui(f).qclista);
    mod.write("zombie.qc", "// new\r\n");
    ui(f).qclista->setMask(QStringLiteral("*.*"));
    ui(f).qclista->setMask(QStringLiteral("*.*")); // the same mask reads nothing
    ui(f).qclista->setMask(QStringLiteral("*.qc;*.src"));
    QCOMPARE(log.take(), (QStringList{"change:", "change:"}));
    QVERIFY(ui(f).qclista->FileName().isEmpty());
    QVERIFY(entries(ui(f).qclista).contains("zombie.qc"));
    // After a reading, a click on the entry that was selected before is a change again.
    clickEntry(ui(f).qclista, "weapons.qc");
    QCOMPARE(log.take(), (QStringList{"click:weapons.qc", "change:weapons.qc"}));
}

void FileListsTest::directoryListLines() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    const QString here = canonical(mod.path());
    QCOMPARE(ui(f).dir->directory(), here);
    QCOMPARE(ui(f).dir->pathOfRow(0), QDir::toNativeSeparators(QDir::rootPath()));
    const int current = rowOf(ui(f).dir, here);
    QVERIFY(current > 0);
    QCOMPARE(ui(f).dir->currentRow(), current);
    // Sub-directories follow the current one in case-blind order.
    QCOMPARE(ui(f).dir->pathOfRow(current + 1), under(here, "Beta"));
    QCOMPARE(ui(f).dir->pathOfRow(current + 2), under(here, "sub"));
    QCOMPARE(ui(f).dir->count(), current + 3);
}

void FileListsTest::singleClickOnlyHighlightsDoubleClickOpens() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    const QString here = canonical(mod.path());
    const QString title = f->windowTitle();
    QSignalSpy changes(ui(f).dir, &DirectoryListBox::changed);
    const int sub = rowOf(ui(f).dir, under(here, "sub"));
    QTest::mouseClick(ui(f).dir->viewport(), Qt::LeftButton, {}, centreOfRow(ui(f).dir, sub));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f->windowTitle(), title);
    QCOMPARE(ui(f).dir->directory(), here);

    const int logBefore = int(f.logLines().size());
    QTest::mouseDClick(ui(f).dir->viewport(), Qt::LeftButton, {}, centreOfRow(ui(f).dir, sub));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(ui(f).dir->directory(), under(here, "sub"));
    QCOMPARE(f->windowTitle(), ":: T A R V E N :: - " + under(here, "sub"));
    QCOMPARE(entries(ui(f).qclista), QStringList{"inner.qc"});
    QCOMPARE(entries(ui(f).listado), QStringList{"inner.qc"});
    QCOMPARE(ui(f).xxtfilebox->count(), 0);
    QCOMPARE(QDir::currentPath(), QDir(mod.path()).canonicalPath() + "/sub");
    QCOMPARE(f.logLines().size(), logBefore);

    // Going up again by the line of the parent.
    QTest::mouseDClick(ui(f).dir->viewport(), Qt::LeftButton, {},
                       centreOfRow(ui(f).dir, rowOf(ui(f).dir, here)));
    QCOMPARE(ui(f).dir->directory(), here);
    QCOMPARE(entries(ui(f).xxtfilebox), QStringList{"blood.snip"});
}

void FileListsTest::enterOpensTheHighlightedDirectory() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    const QString here = canonical(mod.path());
    ui(f).Manager->setCurrentIndex(TForm1::PageMan);
    ui(f).dir->setFocus();
    QTest::keyClick(ui(f).dir, Qt::Key_Down); // highlight "Beta"
    QCOMPARE(ui(f).dir->directory(), here);
    QTest::keyClick(ui(f).dir, Qt::Key_Return);
    QCOMPARE(ui(f).dir->directory(), under(here, "Beta"));
    QCOMPARE(entries(ui(f).listado), QStringList{"x.txt"});
}

void FileListsTest::openingTheCurrentDirectoryChangesNothing() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    f->setWindowTitle(QStringLiteral("marker"));
    QSignalSpy changes(ui(f).dir, &DirectoryListBox::changed);
    EventLog log(ui(f).qclista);
    const int current = ui(f).dir->currentRow();
    QTest::mouseDClick(ui(f).dir->viewport(), Qt::LeftButton, {}, centreOfRow(ui(f).dir, current));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f->windowTitle(), QStringLiteral("marker"));
    QVERIFY(log.take().isEmpty());
}

void FileListsTest::directoryThatCannotBeEnteredChangesNothing() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    const QString here = canonical(mod.path());
    clickEntry(ui(f).listado, "notes.txt");
    const int logBefore = int(f.logLines().size());
    ui(f).dir->openDirectory(under(here, "no-such-directory"));
    QCOMPARE(ui(f).dir->directory(), here);
    QCOMPARE(f->windowTitle(), ":: T A R V E N :: - " + here);
    QCOMPARE(QDir::currentPath(), QDir(mod.path()).canonicalPath());
    // The All list was not read again, so its selection stands.
    QCOMPARE(ui(f).listado->selectedName(), QStringLiteral("notes.txt"));
    QCOMPARE(f.logLines().size(), logBefore);
}

void FileListsTest::vanishedDirectoryLeavesConsistentLists() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    const QString here = canonical(mod.path());
    QDir(mod.filePath("sub")).removeRecursively();
    const int sub = rowOf(ui(f).dir, under(here, "sub"));
    QVERIFY(sub > 0); // the line is still shown
    QTest::mouseDClick(ui(f).dir->viewport(), Qt::LeftButton, {}, centreOfRow(ui(f).dir, sub));
    QCOMPARE(ui(f).dir->directory(), here);
    QCOMPARE(rowOf(ui(f).dir, under(here, "sub")), -1); // the rebuilt lines no longer show it
    QCOMPARE(entries(ui(f).qclista), (QStringList{"AI.QC", "progs.src", "weapons.qc"}));

#ifdef Q_OS_WIN
    QSKIP("Windows removes no directory that a process works in: the rest cannot happen there.");
#endif
    // The working directory itself vanishes: reading the lists again gives empty lists.
    ModDir other;
    other.write("gone/a.qc", "a\r\n");
    other.write("gone/deeper/b.qc", "b\r\n");
    ui(f).dir->openDirectory(other.filePath("gone"));
    QCOMPARE(entries(ui(f).qclista), QStringList{"a.qc"});
    const QString gone = ui(f).dir->directory();
    const int lines = ui(f).dir->count();
    QDir(other.filePath("gone")).removeRecursively();
    ui(f).qclista->readAnew();
    QCOMPARE(ui(f).qclista->count(), 0);
    QVERIFY(ui(f).qclista->FileName().isEmpty());

    // A line of the vanished directory is opened: the process has no directory to take, so the
    // one shown stays, the caption naming it, and only the line of its vanished sub-directory
    // goes from the rebuilt lines.
    QCOMPARE(ui(f).dir->pathOfRow(lines - 1), under(gone, "deeper"));
    QTest::mouseDClick(ui(f).dir->viewport(), Qt::LeftButton, {},
                       centreOfRow(ui(f).dir, lines - 1));
    QCOMPARE(ui(f).dir->directory(), gone);
    QCOMPARE(f->windowTitle(), ":: T A R V E N :: - " + gone);
    QCOMPARE(ui(f).dir->count(), lines - 1);
    QCOMPARE(ui(f).dir->pathOfRow(lines - 2), gone);
}

// The number of Down presses starts from the first entry, "All files (*.*)", so it is also the
// index of the entry reached. The expected lists come from the files that fill() writes.
void FileListsTest::filterBoxSetsTheAllListMask_data() {
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listed");
    QTest::addRow("Proyect SRC.") << 1 << "Proyect SRC." << QStringList{"progs.src"};
    QTest::addRow("Text files.") << 2 << "Text files." << QStringList{"notes.txt"};
    QTest::addRow("Web Docs.") << 3 << "Web Docs." << QStringList{"index.html", "old.htm"};
}

void FileListsTest::filterBoxSetsTheAllListMask() {
    QFETCH(int, downs);
    QFETCH(QString, shown);
    QFETCH(QStringList, listed);
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    QCOMPARE(ui(f).FilterComboBox1->count(), 4);
    ui(f).Manager->setCurrentIndex(TForm1::PageMan);
    ui(f).FilterComboBox1->setFocus();
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(ui(f).FilterComboBox1, Qt::Key_Down);
    QCOMPARE(ui(f).FilterComboBox1->currentText(), shown);
    QCOMPARE(entries(ui(f).listado), listed);
    // Back to "All files (*.*)".
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(ui(f).FilterComboBox1, Qt::Key_Up);
    QCOMPARE(ui(f).listado->mask(), QStringLiteral("*.*"));
    QCOMPARE(ui(f).listado->count(), 8);
}

void FileListsTest::driveBoxSameDriveChangesNothing() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    QVERIFY(ui(f).drive->count() >= 1);
    f->setWindowTitle(QStringLiteral("marker"));
    QSignalSpy changes(ui(f).dir, &DirectoryListBox::changed);
    // Choosing the entry already shown: the drive box raises its change, nothing follows.
    emit ui(f).drive->activated(ui(f).drive->currentIndex());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f->windowTitle(), QStringLiteral("marker"));
}

void FileListsTest::driveThatCannotBeEnteredChangesNothing() {
    ModDir mod;
    fill(mod);
    FormFixture f(mod.path());
    const QString here = canonical(mod.path());
    const int logBefore = int(f.logLines().size());
    QSignalSpy changes(ui(f).dir, &DirectoryListBox::changed);
    ui(f).dir->setDrive(QStringLiteral("/no-such-drive"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(ui(f).dir->directory(), here);
    QCOMPARE(f->windowTitle(), ":: T A R V E N :: - " + here);
    QCOMPARE(f.logLines().size(), logBefore);
}

TARVEN_TEST(FileListsTest);
#include "file_lists_test.moc"
