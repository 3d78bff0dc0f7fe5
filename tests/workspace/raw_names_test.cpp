// SPDX-License-Identifier: GPL-3.0-or-later
// File names that are not UTF-8 (an old mod unpacked with Latin-1 names) on the real window:
// each is listed apart from every other name, and whatever a list entry leads to (the preview,
// the switch, the save, the All list's memo, the index, setting aside) reaches that very file.
// Qt reads such a name with U+FFFD in place of its odd bytes; a double click once opened, and
// a save overwrote, another file really named so.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "compile/compile_follower.h"
#include "navigation/mod_index.h"
#include "navigation/symbol_table.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/file_names.h"
#include "session/session.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarven;
using namespace tarven::test;

namespace {

// "d\xE9f.qc": Latin-1 for "déf.qc", no UTF-8.
const QByteArray latinName = "d\xe9"
                             "f.qc";
// "d\uFFFDf.qc", in UTF-8: the name Qt makes of the other.
const QByteArray replacementName = "d\xef\xbf\xbd"
                                   "f.qc";
const QString latinShown = QStringLiteral("d\\xE9f.qc");
const QString replacementShown = QStringLiteral("d\uFFFDf.qc");

// Files by their bytes: the fixtures' own helpers go through Qt, which names another file.
void writeRaw(const ModDir& mod, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(mod.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// Removes the files of a mod that Qt cannot name, before the mod's own removal (which cannot
// either): declared after the mod, it goes first.
class RawCleanup {
public:
    explicit RawCleanup(const ModDir& mod) : folder_(QFile::encodeName(mod.path())) {}
    ~RawCleanup() {
        for (const QByteArray& name : {latinName, latinName + ".bak", replacementName})
            ::unlink((folder_ + '/' + name).constData());
        removeFolder(folder_ + "/m\xe9ps");
    }
    RawCleanup(const RawCleanup&) = delete;
    RawCleanup& operator=(const RawCleanup&) = delete;

private:
    // A folder and all it holds, by bytes.
    static void removeFolder(const QByteArray& folder) {
        if (DIR* stream = ::opendir(folder.constData())) {
            QList<QByteArray> entries;
            while (const dirent* entry = ::readdir(stream))
                if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                    entries << folder + '/' + entry->d_name;
            ::closedir(stream);
            for (const QByteArray& entry : entries)
                if (::unlink(entry.constData()) != 0)
                    removeFolder(entry);
        }
        ::rmdir(folder.constData());
    }

    QByteArray folder_;
};

QByteArray readRaw(const ModDir& mod, const QByteArray& name) {
    const QByteArray path = QFile::encodeName(mod.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "(none)";
    QByteArray bytes(4096, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    bytes.truncate(got < 0 ? 0 : got);
    return bytes;
}

QStringList shownEntries(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace

class RawNamesTest : public QObject {
    Q_OBJECT

private slots:
    void listedOpenedSavedAndIndexed() {
        ModDir mod;
        RawCleanup cleanup(mod);
        writeRaw(mod, latinName, "float latin_one;\r\n");
        writeRaw(mod, replacementName, "float replacement_one;\r\n");
        mod.write("plain.qc", "float plain_one;\r\n");
        QVERIFY(::mkdir((QFile::encodeName(mod.path()) + "/m\xe9ps").constData(), 0755) == 0);
        FormFixture fx(mod.path());
        TForm1& f = fx.form();

        // A folder's line in the directory list reads the same way.
        QVERIFY(!ui(f).dir->findItems(QStringLiteral("m\\xE9ps"), Qt::MatchEndsWith).isEmpty());
        // Apart in both lists, each shown so a reader tells them apart.
        QCOMPARE(shownEntries(ui(f).qclista),
                 (QStringList{latinShown, replacementShown, QStringLiteral("plain.qc")}));
        QVERIFY(shownEntries(ui(f).listado).contains(latinShown));
        QVERIFY(shownEntries(ui(f).listado).contains(replacementShown));

        // The preview.
        clickEntry(ui(f).qclista, latinShown);
        QVERIFY(ui(f).veer->plainText().contains(QStringLiteral("latin_one")));
        QCOMPARE(f.managerCaption(TForm1::PageSee), QStringLiteral("&See ") + latinShown);
        clickEntry(ui(f).qclista, replacementShown);
        QVERIFY(ui(f).veer->plainText().contains(QStringLiteral("replacement_one")));

        // The switch, then a save of an edit: into the Latin-1 file alone.
        doubleClickEntry(ui(f).qclista, latinShown);
        QVERIFY(ui(f).qcedit->plainText().contains(QStringLiteral("latin_one")));
        QVERIFY(f.managerCaption(TForm1::PageEdit).contains(latinShown));
        QVERIFY(names::toSystem(f.session().editPath).endsWith(latinName));
        ui(f).qcedit->setFocus();
        ui(f).qcedit->setSelStart(0);
        QTest::keyClicks(ui(f).qcedit, QStringLiteral("float typed;"));
        QTest::keyClick(ui(f).qcedit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readRaw(mod, latinName), QByteArray("float typed;float latin_one;\r\n"));
        QCOMPARE(readRaw(mod, replacementName), QByteArray("float replacement_one;\r\n"));

        // The All list's memo.
        clickEntry(ui(f).listado, latinShown);
        QVERIFY(ui(f).test->toPlainText().contains(QStringLiteral("latin_one")));
        clickEntry(ui(f).listado, replacementShown);
        QVERIFY(ui(f).test->toPlainText().contains(QStringLiteral("replacement_one")));

        // The index reads both, each under its own name.
        navigation::ModIndex* index = f.modIndex();
        QTRY_VERIFY(index->isReady());
        QTRY_COMPARE(index->table().definitionsOf(u"latin_one").size(), 1);
        QVERIFY(names::toSystem(index->table().definitionsOf(u"latin_one").first().path)
                    .endsWith(latinName));
        QCOMPARE(index->table().definitionsOf(u"replacement_one").size(), 1);
        QVERIFY(names::toSystem(index->table().definitionsOf(u"replacement_one").first().path)
                    .endsWith(replacementName));

        // The log names the file as the list shows it.
        const QStringList log = fx.logLines();
        for (const QString& line : log) {
            QVERIFY2(!line.contains(QStringLiteral("fail!!")), qPrintable(line));
            QVERIFY2(!names::holdsRawBytes(line), qPrintable(line));
        }
    }

    // A working directory whose own name is not UTF-8 ("m\xE9ps"): entered with a double click
    // on its line, then listed, previewed, edited, saved and compiled in, each by its exact
    // name. Qt names it with U+FFFD, a directory that is not there: it could not be entered.
    void workingDirectoryNamedWithOtherBytes() {
        ModDir mod;
        RawCleanup cleanup(mod);
        const QByteArray folder = QFile::encodeName(mod.path()) + "/m\xe9ps";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeRaw(mod, "m\xe9ps/a.qc", "float in_a;\r\n");
        writeRaw(mod, "m\xe9ps/progs.src", "progs.dat\r\na.qc\r\n");
        // The compiler the designed QCC! runs, standing in: it writes its output there.
        writeRaw(mod, "m\xe9ps/fastqcc",
                 "#!/bin/sh\necho 'a.qc:1: warning: stand-in'\necho built > progs.dat\n");
        QVERIFY(::chmod((folder + "/fastqcc").constData(), 0755) == 0);
        FormFixture fx(mod.path());
        TForm1& f = fx.form();
        // Nothing of it asks or fails with a box (a failed write of the compile's script did).
        MessageBoxAnswerer boxes(QMessageBox::Cancel);

        const QList<QListWidgetItem*> lines =
            ui(f).dir->findItems(QStringLiteral("m\\xE9ps"), Qt::MatchEndsWith);
        QCOMPARE(lines.size(), 1);
        const QPoint at = ui(f).dir->visualItemRect(lines.first()).center();
        QTest::mouseClick(ui(f).dir->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(ui(f).dir->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(names::toSystem(ui(f).dir->directory()), folder);
        QCOMPARE(names::toSystem(names::currentPath()), folder);
        // The directory's line is the last of the chain from the root, shown as its name.
        QVERIFY(ui(f).dir->currentItem()->text().endsWith(QStringLiteral("m\\xE9ps")));
        QVERIFY(ui(f).dir->currentRow() > 0);
        QVERIFY(f.windowTitle().endsWith(QStringLiteral("/m\\xE9ps")));

        // Listed, previewed.
        QCOMPARE(shownEntries(ui(f).qclista),
                 (QStringList{QStringLiteral("a.qc"), QStringLiteral("progs.src")}));
        // Followed: a file another program writes there appears.
        writeRaw(mod, "m\xe9ps/b.qc", "float in_b;\r\n");
        QTRY_COMPARE(shownEntries(ui(f).qclista),
                     (QStringList{QStringLiteral("a.qc"), QStringLiteral("b.qc"),
                                  QStringLiteral("progs.src")}));
        clickEntry(ui(f).qclista, QStringLiteral("a.qc"));
        QVERIFY(ui(f).veer->plainText().contains(QStringLiteral("in_a")));

        // Edited and saved, into that file.
        doubleClickEntry(ui(f).qclista, QStringLiteral("a.qc"));
        QVERIFY(names::toSystem(f.session().editPath) == folder + "/a.qc");
        ui(f).qcedit->setFocus();
        ui(f).qcedit->setSelStart(0);
        QTest::keyClicks(ui(f).qcedit, QStringLiteral("float typed;"));
        QTest::keyClick(ui(f).qcedit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readRaw(mod, "m\xe9ps/a.qc"), QByteArray("float typed;float in_a;\r\n"));

        // Compiled there: the report reads its log and finds the progs.dat it wrote.
        QSignalSpy done(&f.session().follower(), &compile::CompileFollower::finished);
        if (!ui(f).qccarranca->isVisible())
            ui(f).Manager->setCurrentIndex(TForm1::PageGo);
        QTest::mouseClick(ui(f).qccarranca, Qt::LeftButton);
        QVERIFY(done.wait(30000));
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("compiled: progs.dat written, 1 warning"));
        QCOMPARE(readRaw(mod, "m\xe9ps/progs.dat"), QByteArray("built\n"));
        QCOMPARE(boxes.seen().size(), 0);

        for (const QString& line : fx.logLines())
            QVERIFY2(!line.contains(QStringLiteral("fail!!")), qPrintable(line));
    }

    void setAsideIsThatFile() {
        ModDir mod;
        RawCleanup cleanup(mod);
        writeRaw(mod, latinName, "float latin_one;\r\n");
        writeRaw(mod, replacementName, "float replacement_one;\r\n");
        FormFixture fx(mod.path());
        TForm1& f = fx.form();
        clickEntry(ui(f).qclista, latinShown);
        {
            MessageBoxAnswerer answer(QMessageBox::Ok);
            f.deletemeClick(&f);
        }
        QCOMPARE(readRaw(mod, latinName + ".bak"), QByteArray("float latin_one;\r\n"));
        QCOMPARE(readRaw(mod, latinName), QByteArray("(none)"));
        QCOMPARE(readRaw(mod, replacementName), QByteArray("float replacement_one;\r\n"));
        QCOMPARE(shownEntries(ui(f).qclista), (QStringList{replacementShown}));
    }
};

TARVEN_TEST(RawNamesTest);
#include "raw_names_test.moc"
