// SPDX-License-Identifier: GPL-3.0-or-later
// The left pane on a bare widget: what its two lists show of a directory, and what it tells of
// the user's acts on them and on their popup menus (the entry's path, as file operations take
// it, and nothing for what the program does).
#include "support/fixtures.h"
#include "support/list_helpers.h"
#include "support/test_registry.h"

#include "pages/files_pane.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/file_names.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace tarven;
using namespace tarven::test;

namespace {

class FilesPaneTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        mod_ = std::make_unique<ModDir>();
        for (const char* name : {"b.qc", "a.qc", "progs.src", "notes.txt"})
            mod_->write(QLatin1String(name), "float x;\r\n");
        window_ = std::make_unique<QWidget>();
        pane_ = new pages::FilesPane(window_.get());
        pane_->setDirectory(mod_->path());
        window_->resize(129, 400);
        pane_->widget()->resize(129, 400);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() {
        window_.reset();
        mod_.reset();
    }

    // The design's frame, notebook, lists and menus, by their names, and the menus on the lists
    // they belong to.
    void controlsByTheirDesignNames() {
        QCOMPARE(pane_->widget()->objectName(), QStringLiteral("Panel1"));
        QCOMPARE(pane_->widget()->width(), 129);
        auto* notebook = window_->findChild<Notebook*>(QStringLiteral("TabbedNotebook1"));
        QVERIFY(notebook);
        QCOMPARE(notebook->count(), 2);
        QCOMPARE(notebook->caption(0), QStringLiteral("&QC"));
        QCOMPARE(notebook->caption(1), QStringLiteral("&All"));
        QCOMPARE(notebook->currentIndex(), 0);
        QCOMPARE(qclista()->mask(), QStringLiteral("*.qc;*.src"));
        QCOMPARE(listado()->mask(), QStringLiteral("*.*"));
        QCOMPARE(itemsOf("PopupMenu1"),
                 (QStringList{"openwithnotepad1=open with notepad", "donewqc=create new",
                              "deleteme=delete this"}));
        QCOMPARE(itemsOf("PopupMenu2"),
                 (QStringList{"shellopen1=&shell open", "ExploreFolder1=&Explore Folder"}));
    }

    // The QC list shows the QuakeC files and the project file, the All list every file, each
    // sorted; the pane's entries are the lists' own.
    void entriesOfTheDirectory() {
        const QStringList qc = {"a.qc", "b.qc", "progs.src"};
        const QStringList all = {"a.qc", "b.qc", "notes.txt", "progs.src"};
        QCOMPARE(pane_->qcEntries(), qc);
        QCOMPARE(entries(qclista()), qc);
        QCOMPARE(pane_->allEntries(), all);
        pane_->setAllMask(QStringLiteral("*.txt"));
        QCOMPARE(pane_->allEntries(), QStringList{"notes.txt"});
        QCOMPARE(pane_->qcEntries(), qc);
        QCOMPARE(pane_->qcFile(), QString());
        QCOMPARE(pane_->allFile(), QString());
    }

    // A file made meanwhile is listed by the reread at once (the lists' watcher settles later),
    // and the All list ends under the mask asked, even one it had already.
    void rereadListsNewFilesAtOnce_data() {
        QTest::addColumn<QString>("allMask");
        QTest::addColumn<QStringList>("all");
        QTest::addRow("every file")
            << "*.*" << QStringList{"a.qc", "b.qc", "c.qc", "notes.txt", "progs.src"};
        QTest::addRow("QuakeC") << "*.qc" << QStringList{"a.qc", "b.qc", "c.qc"};
    }
    void rereadListsNewFilesAtOnce() {
        QFETCH(QString, allMask);
        QFETCH(QStringList, all);
        pane_->setAllMask(allMask);
        mod_->write(QStringLiteral("c.qc"), "float c;\r\n");
        pane_->rereadLists(allMask);
        QCOMPARE(pane_->qcEntries(), (QStringList{"a.qc", "b.qc", "c.qc", "progs.src"}));
        QCOMPARE(pane_->allEntries(), all);
        QCOMPARE(listado()->mask(), allMask);
    }

    // A click, an arrow key, a double click and Enter on the QC list, a click on the All list:
    // each intent carries the entry's path.
    void actsOnTheListsAsIntents() {
        QSignalSpy preview(pane_, &pages::FilesPane::previewRequested);
        QSignalSpy open(pane_, &pages::FilesPane::openRequested);
        QSignalSpy allFile(pane_, &pages::FilesPane::allFileRequested);

        clickEntry(qclista(), QStringLiteral("b.qc"));
        QVERIFY(!preview.isEmpty());
        QCOMPARE(preview.last().at(0).toString(), mod_->filePath(QStringLiteral("b.qc")));
        QCOMPARE(pane_->qcFile(), mod_->filePath(QStringLiteral("b.qc")));
        QCOMPARE(open.count(), 0);

        preview.clear();
        qclista()->setFocus();
        QTest::keyClick(qclista(), Qt::Key_Down);
        QVERIFY(!preview.isEmpty());
        QCOMPARE(preview.last().at(0).toString(), mod_->filePath(QStringLiteral("progs.src")));

        doubleClickEntry(qclista(), QStringLiteral("a.qc"));
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.last().at(0).toString(), mod_->filePath(QStringLiteral("a.qc")));
        QTest::keyClick(qclista(), Qt::Key_Return);
        QCOMPARE(open.count(), 2);
        QCOMPARE(open.last().at(0).toString(), mod_->filePath(QStringLiteral("a.qc")));

        QCOMPARE(allFile.count(), 0);
        clickEntry(listado(), QStringLiteral("notes.txt"));
        QCOMPARE(allFile.count(), 1);
        QCOMPARE(allFile.last().at(0).toString(), mod_->filePath(QStringLiteral("notes.txt")));
        QCOMPARE(pane_->allFile(), mod_->filePath(QStringLiteral("notes.txt")));
    }

    // What the program does tells nothing: the lists read anew (a changed directory, a reread)
    // or an entry selected from the program.
    void theProgramsActsTellNothing() {
        QSignalSpy preview(pane_, &pages::FilesPane::previewRequested);
        QSignalSpy open(pane_, &pages::FilesPane::openRequested);
        QSignalSpy allFile(pane_, &pages::FilesPane::allFileRequested);
        QVERIFY(pane_->selectQcEntry(QStringLiteral("b.qc")));
        QCOMPARE(pane_->qcFile(), mod_->filePath(QStringLiteral("b.qc")));
        QVERIFY(!pane_->selectQcEntry(QStringLiteral("none.qc")));
        pane_->rereadLists(QStringLiteral("*.*"));
        QCOMPARE(pane_->qcFile(), QString());
        ModDir other;
        other.write(QStringLiteral("z.qc"), "float z;\r\n");
        pane_->setDirectory(other.path());
        QCOMPARE(pane_->qcEntries(), QStringList{"z.qc"});
        QCOMPARE(preview.count() + open.count() + allFile.count(), 0);
    }

    // Each popup item tells its intent once, with the selected entry of its own list (empty
    // when none is selected); the other intents stay silent.
    void popupItemsAsIntents_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("selected"); // the entry clicked first, in its list
        QTest::addColumn<QString>("path");     // the path the intent carries
        const QString none;
        QTest::addRow("open with notepad") << "openwithnotepad1"
                                           << "qc:a.qc"
                                           << "a.qc";
        QTest::addRow("open with notepad, nothing selected") << "openwithnotepad1" << none << none;
        QTest::addRow("create new") << "donewqc"
                                    << "qc:a.qc" << none;
        QTest::addRow("delete this") << "deleteme"
                                     << "qc:a.qc" << none;
        QTest::addRow("shell open") << "shellopen1"
                                    << "all:notes.txt"
                                    << "notes.txt";
        QTest::addRow("shell open, a QC entry selected") << "shellopen1"
                                                         << "qc:a.qc" << none;
        QTest::addRow("explore folder") << "ExploreFolder1"
                                        << "all:notes.txt"
                                        << "notes.txt";
    }
    void popupItemsAsIntents() {
        QFETCH(QString, action);
        QFETCH(QString, selected);
        QFETCH(QString, path);
        if (!selected.isEmpty()) {
            auto* notebook = window_->findChild<Notebook*>(QStringLiteral("TabbedNotebook1"));
            const bool all = selected.startsWith(QLatin1String("all:"));
            notebook->setCurrentIndex(all ? 1 : 0);
            clickEntry(all ? listado() : qclista(), selected.section(u':', 1));
        }
        const QHash<QString, QSignalSpy*> spies = {
            {"openwithnotepad1", new QSignalSpy(pane_, &pages::FilesPane::openWithEditorRequested)},
            {"donewqc", new QSignalSpy(pane_, &pages::FilesPane::createNewRequested)},
            {"deleteme", new QSignalSpy(pane_, &pages::FilesPane::deleteRequested)},
            {"shellopen1", new QSignalSpy(pane_, &pages::FilesPane::shellOpenRequested)},
            {"ExploreFolder1", new QSignalSpy(pane_, &pages::FilesPane::exploreFolderRequested)}};
        window_->findChild<QAction*>(action)->trigger();
        for (auto spy = spies.begin(); spy != spies.end(); ++spy) {
            QCOMPARE(spy.value()->count(), spy.key() == action ? 1 : 0);
            if (spy.key() == action && !spy.value()->first().isEmpty())
                QCOMPARE(spy.value()->first().at(0).toString(),
                         path.isEmpty() ? QString() : mod_->filePath(path));
        }
        qDeleteAll(spies);
    }

    // Alt+letter shows the page with that accelerator and focuses its tab row; asked without
    // executing, it only answers.
    void acceleratorsOfTheNotebook() {
        auto* notebook = window_->findChild<Notebook*>(QStringLiteral("TabbedNotebook1"));
        QVERIFY(pane_->accelerator(u'A', false));
        QCOMPARE(notebook->currentIndex(), 0);
        QVERIFY(pane_->accelerator(u'A', true));
        QCOMPARE(notebook->currentIndex(), 1);
        QVERIFY(notebook->tabBar()->hasFocus());
        QVERIFY(pane_->accelerator(u'Q', true));
        QCOMPARE(notebook->currentIndex(), 0);
        QVERIFY(!pane_->accelerator(u'M', true));
        QCOMPARE(notebook->currentIndex(), 0);
    }

    // A name whose bytes are not UTF-8 is shown with those bytes spelt out; a click hands on
    // the exact name, which opens the file (the shown one names no file).
    void rawByteNamesShownEscaped() {
#ifdef Q_OS_WIN
        QSKIP("Windows names are UTF-16: no name holds bytes that are not UTF-8");
#else
        const QByteArray raw = QFile::encodeName(mod_->path()) + "/d\xe9"
                                                                 "f.qc";
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const auto removeRaw = qScopeGuard([&] { ::unlink(raw.constData()); });
        pane_->rereadLists(QStringLiteral("*.*"));
        const QString shown = QStringLiteral("d\\xE9f.qc");
        QVERIFY(pane_->qcEntries().contains(shown));
        QVERIFY(pane_->allEntries().contains(shown));
        QSignalSpy preview(pane_, &pages::FilesPane::previewRequested);
        clickEntry(qclista(), shown);
        QVERIFY(!preview.isEmpty());
        const QString path = preview.last().at(0).toString();
        QVERIFY(names::holdsRawBytes(path));
        QCOMPARE(names::toSystem(path), raw);
        QVERIFY(names::exists(path));
#endif
    }

private:
    FileListBox* qclista() const {
        return window_->findChild<FileListBox*>(QStringLiteral("qclista"));
    }
    FileListBox* listado() const {
        return window_->findChild<FileListBox*>(QStringLiteral("listado"));
    }
    // A menu's items as "objectName=text", in order.
    QStringList itemsOf(const char* menu) const {
        QStringList items;
        for (const QAction* action : window_->findChild<QMenu*>(QLatin1String(menu))->actions())
            items << action->objectName() + u'=' + action->text();
        return items;
    }

    std::unique_ptr<ModDir> mod_;
    std::unique_ptr<QWidget> window_;
    pages::FilesPane* pane_ = nullptr;
};

TARVEN_TEST(FilesPaneTest);

} // namespace

#include "files_pane_test.moc"
