// SPDX-License-Identifier: GPL-3.0-or-later
// The three file lists follow what other programs (and the editor's own scripts) create and
// remove in the working directory, keeping the user's selection and raising no event.
#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "session/session.h"
#include "support/fixtures.h"
#include "support/list_helpers.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace tarven::test;
using tarven::FileListBox;

class ListsFollowTest : public QObject {
    Q_OBJECT
private slots:
    // Skipped case by case: a skip in initTestCase would leave QtTest skipping the classes
    // that run after this one in the same executable.
    void init() {
#ifdef Q_OS_WIN
        QSKIP("on Windows the file lists do not watch their directory: a watched directory cannot "
              "be removed or renamed there while the editor runs");
#endif
    }
    void listsShowCreatedAndRemovedFiles() {
        ModDir mod;
        mod.write("a.qc", "");
        mod.write("b.qc", "");
        mod.write("old.snip", "");
        FormFixture f(mod.path());
        clickEntry(ui(f).qclista, "b.qc");
        QCOMPARE(f->session().editPath, QString());
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (FileListBox* list : {ui(f).qclista, ui(f).listado, ui(f).xxtfilebox}) {
            spies.push_back(std::make_unique<QSignalSpy>(list, &FileListBox::clicked));
            spies.push_back(std::make_unique<QSignalSpy>(list, &FileListBox::changed));
            spies.push_back(std::make_unique<QSignalSpy>(list, &FileListBox::doubleClicked));
        }

        mod.write("c.qc", "");
        mod.write("log", "report");
        mod.write("new.snip", "");
        QVERIFY(QFile::remove(mod.filePath("a.qc")));
        QVERIFY(QFile::remove(mod.filePath("old.snip")));
        QTRY_COMPARE(entries(ui(f).qclista), (QStringList{"b.qc", "c.qc"}));
        QTRY_COMPARE(entries(ui(f).listado), (QStringList{"b.qc", "c.qc", "log", "new.snip"}));
        QTRY_COMPARE(entries(ui(f).xxtfilebox), QStringList{"new.snip"});
        QCOMPARE(selectedEntries(ui(f).qclista), QStringList{"b.qc"});
        QCOMPARE(ui(f).qclista->FileName(), mod.filePath("b.qc"));
        for (const auto& spy : spies)
            QCOMPARE(spy->count(), 0);

        // The user's next click on the same entry is no change; on another one it is.
        QSignalSpy changed(ui(f).qclista, &FileListBox::changed);
        clickEntry(ui(f).qclista, "b.qc");
        QCOMPARE(changed.count(), 0);
        clickEntry(ui(f).qclista, "c.qc");
        QCOMPARE(changed.count(), 1);
    }

    // The selected file itself removed: nothing is selected, and nothing is raised.
    void selectedFileRemoved() {
        ModDir mod;
        mod.write("a.qc", "");
        mod.write("b.qc", "");
        FormFixture f(mod.path());
        clickEntry(ui(f).qclista, "b.qc");
        QSignalSpy changed(ui(f).qclista, &FileListBox::changed);
        QVERIFY(QFile::remove(mod.filePath("b.qc")));
        QTRY_COMPARE(entries(ui(f).qclista), QStringList{"a.qc"});
        QCOMPARE(ui(f).qclista->FileName(), QString());
        QCOMPARE(changed.count(), 0);
    }
};

TARVEN_TEST(ListsFollowTest);
#include "lists_follow_test.moc"
