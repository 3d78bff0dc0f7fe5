// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation over the whole mod on the real window, driven with keys and clicks as a user
// drives it: definitions across files and back, a symbol by name, find in files, references,
// the reference entry of a builtin, the search of a Help page, and the index following the disk.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "navigation/find_popup.h"
#include "navigation/mod_index.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/result_entry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace tarven;
using namespace tarven::test;

namespace {

// Drives the real main window over a small mod written to disk, and checks where the caret, the
// pages, the result list and the index end up. Mod writes four sources, opens the form on their
// folder and waits for the index; a test then places the caret with edit() and sends keys or
// clicks. Expected lines and columns are counted by hand from the source texts below, so a change
// to one of those texts moves the numbers in many tests. Results count lines and columns from 1,
// while edit() and caretLine() count from 0. Work that finishes later is awaited with the QTRY
// macros.
const QByteArray progsSrc = "progs.dat\r\ndefs.qc\r\ncombat.qc\r\nweapons.qc\r\n";
// Holds the prototype of T_Damage, whose body is in combat.qc, along with a field and a builtin,
// so that a name can have two definitions or just one.
const QByteArray defsQc = "// defs\r\n"
                          "void(entity targ, float damage) T_Damage;\r\n"
                          ".float health;\r\n"
                          "vector(vector v) vectoangles = #51;\r\n";
// T_Damage stands once in a comment and once as a definition: a text search must report both. The
// name starts at column 33 here, as it does in defs.qc.
const QByteArray combatQc = "// combat\r\n"
                            "\r\n"
                            "/* T_Damage in a comment */\r\n"
                            "void(entity targ, float damage) T_Damage =\r\n"
                            "{\r\n"
                            "\ttarg.health = targ.health - damage;\r\n"
                            "};\r\n";
// Mixed line breaks, as files passed between systems have them.
const QByteArray weaponsQc = "void() W_Fire =\r\n"
                             "{\r\n"
                             "\tT_Damage (self, 10); T_Damage (self, 5);\n"
                             "\tbprint(\"T_Damage\");\r"
                             "};\r\n"
                             "vector(entity e) W_Aim =\r\n"
                             "{\r\n"
                             "\treturn vectoangles(e.origin);\r\n"
                             "};";

class Mod {
public:
    Mod() {
        dir.write("progs.src", progsSrc);
        dir.write("defs.qc", defsQc);
        dir.write("combat.qc", combatQc);
        dir.write("weapons.qc", weaponsQc);
        form = std::make_unique<FormFixture>(dir.path());
        QTRY_VERIFY((*form)->modIndex()->isReady());
    }
    TForm1* operator->() { return form->operator->(); }

    // The normal switch, then the caret on a line (from 0) and column (from 0).
    void edit(const QString& name, int line, int column) {
        TForm1& f = form->form();
        QVERIFY(f.switchEditorTo(dir.filePath(name), &f));
        ui(f).qcedit->setSelStart(ui(f).qcedit->positionOfLine(line) + column);
        ui(f).qcedit->setFocus();
        QTRY_VERIFY(ui(f).qcedit->hasFocus());
    }
    // Ctrl+Shift+F in defs.qc, the text typed into the field, Enter: the results page shows.
    void findInFiles(const QString& text) {
        edit("defs.qc", 0, 0);
        QTest::keyClick(ui(form->form()).qcedit, Qt::Key_F,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(form->form().findPopup()->isVisible());
        form->form().findPopup()->field()->clear();
        QTest::keyClicks(form->form().findPopup()->field(), text);
        QTest::keyClick(form->form().findPopup()->field(), Qt::Key_Return);
        QTRY_COMPARE(ui(form->form()).Manager->currentIndex(), int(TForm1::PageResults));
    }
    int caretLine() {
        return ui(form->form()).qcedit->lineOfPosition(ui(form->form()).qcedit->SelStart());
    }
    QStringList results() {
        QStringList out;
        QListWidget* list = ui(form->form()).resultlist;
        for (int i = 0; i < list->count(); ++i) {
            const auto entry = list->item(i)->data(Qt::UserRole).value<ResultEntry>();
            out << QStringLiteral("%1:%2:%3")
                       .arg(QFileInfo(entry.path).fileName())
                       .arg(entry.line)
                       .arg(entry.column);
        }
        return out;
    }

    // Declared before the form, so it is destroyed after it: the form never outlives the folder it
    // works in.
    ModDir dir;
    std::unique_ptr<FormFixture> form;
};

#ifdef Q_OS_LINUX
// The names of this process's threads, as ps -L and a debugger list them.
QStringList threadNames() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

// The inotify watches this process holds, as the system counts them against the user's limit.
int inotifyWatches() {
    int watches = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        if (::readlink(link.constData(), target, sizeof target - 1) <= 0 ||
            QByteArray(target) != "anon_inode:inotify")
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("inotify wd:"))
                ++watches;
    }
    return watches;
}
#endif

} // namespace

class NavigationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void definitionInAnotherFileAndBack() {
        Mod mod;
        mod.edit("weapons.qc", 0, 0);
        // An edit the switch must write before it leaves the file.
        QTest::keyClicks(ui(mod).qcedit, QStringLiteral("// edited\r"));
        ui(mod).qcedit->setSelStart(ui(mod).qcedit->positionOfLine(3) + 3);
        mod.form->markLog();

        QTest::keyClick(ui(mod).qcedit, Qt::Key_F12);
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), QStringLiteral("combat.qc"));
        QCOMPARE(mod.caretLine(), 3);
        QCOMPARE(ui(mod).Manager->currentIndex(), int(TForm1::PageEdit));
        QVERIFY(mod.dir.read("weapons.qc").startsWith("// edited\r\nvoid() W_Fire"));
        QCOMPARE(mod.form->newLogLines(),
                 QStringList{QStringLiteral(":: Autosaved: ") + mod.dir.filePath("weapons.qc")});
        // The body was gone to; both definitions are listed, the body first.
        QCOMPARE(mod.results(), (QStringList{"combat.qc:4:33", "defs.qc:2:33"}));
        QCOMPARE(ui(mod).resultline->text(), QStringLiteral("2 definitions of T_Damage"));

        QTest::keyClick(ui(mod).qcedit, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), QStringLiteral("weapons.qc"));
        QCOMPARE(ui(mod).qcedit->SelStart(), ui(mod).qcedit->positionOfLine(3) + 3);
        // Nothing more to go back to: the key changes nothing.
        QTest::keyClick(ui(mod).qcedit, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), QStringLiteral("weapons.qc"));
    }

    void ctrlClickAndTheEditedText() {
        Mod mod;
        mod.edit("weapons.qc", 7, 0);
        // A function typed and not saved is found in the editor's text.
        QTest::keyClicks(ui(mod).qcedit, QStringLiteral("W_New();\r"));
        ui(mod).qcedit->setSelStart(ui(mod).qcedit->textLength());
        QTest::keyClicks(ui(mod).qcedit, QStringLiteral("\rvoid() W_New = {};"));
        ui(mod).qcedit->setSelStart(ui(mod).qcedit->positionOfLine(7) + 2);
        const QRect call = ui(mod).qcedit->caretRect();
        QTest::mouseClick(ui(mod).qcedit->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          call.center() + QPoint(2, 0));
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), QStringLiteral("weapons.qc"));
        QCOMPARE(mod.caretLine(), ui(mod).qcedit->lineCount() - 1);
    }

    void symbolByName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addRow("a vector function, other case") << "w_aim"
                                                       << "weapons.qc" << 5;
        QTest::addRow("a field") << "HEALTH"
                                 << "defs.qc" << 2;
        QTest::addRow("a builtin") << "vectoang"
                                   << "defs.qc" << 3;
        QTest::addRow("a function with a prototype: its body") << "t_damage"
                                                               << "combat.qc" << 3;
    }
    void symbolByName() {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(int, line);
        Mod mod;
        mod.edit("combat.qc", 0, 0);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(mod->findPopup()->isVisible());
        QVERIFY(mod->findPopup()->field()->hasFocus());
        QTest::keyClicks(mod->findPopup()->field(), typed);
        QVERIFY(mod->findPopup()->list()->count() >= 1);
        QTest::keyClick(mod->findPopup()->field(), Qt::Key_Return);
        QVERIFY(!mod->findPopup()->isVisible());
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), file);
        QCOMPARE(mod.caretLine(), line);
        QVERIFY(ui(mod).qcedit->hasFocus());
    }

    void symbolFieldKeys() {
        Mod mod;
        mod.edit("combat.qc", 0, 0);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_T, Qt::ControlModifier);
        QTest::keyClicks(mod->findPopup()->field(), QStringLiteral("W_"));
        QCOMPARE(mod->findPopup()->list()->count(), 2);
        QTest::keyClick(mod->findPopup()->field(), Qt::Key_Down);
        QCOMPARE(mod->findPopup()->list()->currentRow(), 1);
        QTest::keyClick(mod->findPopup()->field(), Qt::Key_Escape);
        QVERIFY(!mod->findPopup()->isVisible());
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), QStringLiteral("combat.qc"));
    }

    void symbolBodyBeforeItsPrototype() {
        Mod mod;
        mod.edit("weapons.qc", 0, 0);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_T, Qt::ControlModifier);
        QTest::keyClicks(mod->findPopup()->field(), QStringLiteral("T_Damage"));
        QListWidget* list = mod->findPopup()->list();
        QCOMPARE(list->count(), 2);
        QVERIFY2(
            list->item(0)->text().startsWith(QStringLiteral("T_Damage  (function)  combat.qc:4")),
            qPrintable(list->item(0)->text()));
        QVERIFY2(
            list->item(1)->text().startsWith(QStringLiteral("T_Damage  (prototype)  defs.qc:2")),
            qPrintable(list->item(1)->text()));
        // The full path, which the row may cut, is the tooltip.
        QVERIFY2(list->item(0)->toolTip().startsWith(
                     QDir::toNativeSeparators(mod.dir.filePath(QStringLiteral("combat.qc:4")))),
                 qPrintable(list->item(0)->toolTip()));
    }

    // Ctrl+T once cut long paths off at the right, where the file's name is; and "Class::member",
    // the form its rows show, found nothing.
    void symbolsOfDeepFilesAndClasses() {
        Mod mod;
        const QString deep = QStringLiteral("%1/%1/%1/items.qc").arg(QString(40, u'd'));
        QDir(mod.dir.path()).mkpath(QFileInfo(mod.dir.filePath(deep)).path());
        mod.dir.write(deep, "class CItem : entity {\n\tvirtual void(void) Touch;\n};\n");
        mod->modIndex()->setRoot(mod.dir.path());
        QTRY_VERIFY(mod->modIndex()->isReady());
        mod.edit("weapons.qc", 0, 0);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_T, Qt::ControlModifier);
        QTest::keyClicks(mod->findPopup()->field(), QStringLiteral("citem::tou"));
        QListWidget* list = mod->findPopup()->list();
        QCOMPARE(list->count(), 1);
        const QString row = list->item(0)->text();
        QVERIFY2(row.startsWith(QStringLiteral("CItem::Touch  (prototype)  dddd")) &&
                     row.endsWith(QStringLiteral("items.qc:2")) && row.contains(QChar(0x2026)),
                 qPrintable(row));
        QVERIFY(list->fontMetrics().horizontalAdvance(row) <= list->viewport()->width());
        QCOMPARE(list->item(0)->toolTip().section(u'\n', 0, 0),
                 QDir::toNativeSeparators(mod.dir.filePath(deep)) + QStringLiteral(":2"));
    }

    void findInFiles() {
        Mod mod;
        mod.edit("combat.qc", 3, 34);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(mod->findPopup()->isVisible());
        QCOMPARE(mod->findPopup()->field()->text(), QStringLiteral("T_Damage"));
        QCOMPARE(mod->findPopup()->field()->selectedText(), QStringLiteral("T_Damage"));
        QTest::keyClick(mod->findPopup()->field(), Qt::Key_Return);
        QTRY_COMPARE(ui(mod).Manager->currentIndex(), int(TForm1::PageResults));
        // Every line, letter case ignored, comments and strings too, lines from 1; a line with
        // two hits once, at the first.
        QCOMPARE(mod.results(), (QStringList{"defs.qc:2:33", "combat.qc:3:4", "combat.qc:4:33",
                                             "weapons.qc:3:2", "weapons.qc:4:10"}));
        QCOMPARE(ui(mod).resultline->text(),
                 QStringLiteral("5 lines with \"T_Damage\" in 3 files"));
        // The column shows, in the editor's fixed-pitch font (tab-aligned code stays aligned).
        QVERIFY2(ui(mod).resultlist->item(3)->text().startsWith(QStringLiteral("weapons.qc:3:2: ")),
                 qPrintable(ui(mod).resultlist->item(3)->text()));
        QVERIFY(QFontInfo(ui(mod).resultlist->font()).fixedPitch());
        QCOMPARE(ui(mod).resultlist->font().family(), ui(mod).qcedit->font().family());
        // Enter on a result opens it.
        ui(mod).resultlist->setCurrentRow(3);
        ui(mod).resultlist->setFocus();
        QTest::keyClick(ui(mod).resultlist, Qt::Key_Return);
        QCOMPARE(QFileInfo(mod->session().editPath).fileName(), QStringLiteral("weapons.qc"));
        QCOMPARE(ui(mod).qcedit->SelStart(), ui(mod).qcedit->positionOfLine(2) + 1);
    }

    void resultSummaries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("summary");
        QTest::addRow("several") << "T_Damage"
                                 << "5 lines with \"T_Damage\" in 3 files";
        QTest::addRow("one line in one file") << "W_Fire"
                                              << "1 line with \"W_Fire\" in 1 file";
        QTest::addRow("none") << "nowhere"
                              << "0 lines with \"nowhere\" in 0 files";
        QTest::addRow("a text with a place marker") << "%1"
                                                    << "0 lines with \"%1\" in 0 files";
    }
    void resultSummaries() {
        QFETCH(QString, typed);
        QFETCH(QString, summary);
        Mod mod;
        mod.findInFiles(typed);
        QCOMPARE(ui(mod).resultline->text(), summary);
    }

    void resultsStopAtTheirCap() {
        Mod mod;
        QByteArray big;
        for (int i = 0; i <= navigation::ModIndex::maxResults; ++i)
            big += "float capped_" + QByteArray::number(i) + ";\n";
        mod.dir.write("big.qc", big);
        mod.dir.write("zz_after.qc", "float capped_after;\n");
        mod->modIndex()->setRoot(mod.dir.path());
        QTRY_VERIFY(mod->modIndex()->isReady());
        mod.findInFiles(QStringLiteral("capped_"));
        QCOMPARE(ui(mod).resultlist->count(), navigation::ModIndex::maxResults);
        // The file the cap cut off is not counted.
        QCOMPARE(ui(mod).resultline->text(),
                 QStringLiteral("10000 lines with \"capped_\" in 1 file (the search stopped at "
                                "10000 lines: there are more)"));
    }

    void references() {
        Mod mod;
        mod.edit("combat.qc", 5, 10);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_F12, Qt::ShiftModifier);
        QTRY_COMPARE(ui(mod).Manager->currentIndex(), int(TForm1::PageResults));
        // Whole words outside comments and strings; the field after its dot.
        QCOMPARE(mod.results(), (QStringList{"defs.qc:3:8", "combat.qc:6:7", "combat.qc:6:21"}));
        QCOMPARE(ui(mod).resultline->text(), QStringLiteral("3 references of health in 2 files"));
        // One place: the nouns in the singular.
        mod.edit("weapons.qc", 5, 20);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_F12, Qt::ShiftModifier);
        QTRY_COMPARE(ui(mod).resultline->text(), QStringLiteral("1 reference of W_Aim in 1 file"));
    }

    void referenceEntryOfABuiltin() {
        Mod mod;
        mod.edit("weapons.qc", 7, 12);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_F1);
        QCOMPARE(ui(mod).Manager->currentIndex(), int(TForm1::PageHelp));
        QCOMPARE(control<Notebook>(mod, "TabbedNotebook2")
                     ->tabText(control<Notebook>(mod, "TabbedNotebook2")->currentIndex()),
                 QStringLiteral("QCman - &Builtin"));
        Memo* memo = control<Memo>(mod, "Memo4");
        const QString entry = memo->textCursor().selectedText();
        QVERIFY2(entry.contains(QStringLiteral("vectoangles")) && entry.contains(u'#'),
                 qPrintable(entry));
        QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));

        // A name no page knows leaves the pages alone, and says so: F1 once did nothing.
        mod.edit("weapons.qc", 0, 8);
        QTest::keyClick(ui(mod).qcedit, Qt::Key_F1);
        QCOMPARE(ui(mod).Manager->currentIndex(), int(TForm1::PageEdit));
        QTRY_VERIFY2(QToolTip::text().startsWith(QStringLiteral("No reference entry for ")) &&
                         QToolTip::text().contains(QStringLiteral("F12")),
                     qPrintable(QToolTip::text()));
    }

    void searchOfAHelpPage() {
        Mod mod;
        QTest::keyClick(ui(mod).Manager, Qt::Key_H, Qt::AltModifier);
        QCOMPARE(ui(mod).Manager->currentIndex(), int(TForm1::PageHelp));
        control<Notebook>(mod, "TabbedNotebook2")->setCurrentIndex(3);
        control<Memo>(mod, "Memo4")->setFocus();
        QTest::keyClick(control<Memo>(mod, "Memo4"), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(control<navigation::FindPopup>(mod, "helpfind")->isVisible());
        QTest::keyClicks(control<navigation::FindPopup>(mod, "helpfind")->field(),
                         QStringLiteral("VECTOANGLES"));
        QTest::keyClick(control<navigation::FindPopup>(mod, "helpfind")->field(), Qt::Key_Return);
        const int first = control<Memo>(mod, "Memo4")->textCursor().position();
        QCOMPARE(control<Memo>(mod, "Memo4")->textCursor().selectedText(),
                 QStringLiteral("vectoangles"));
        QTest::keyClick(control<navigation::FindPopup>(mod, "helpfind")->field(), Qt::Key_Return);
        QVERIFY(control<Memo>(mod, "Memo4")->textCursor().position() > first);
        QCOMPARE(control<Memo>(mod, "Memo4")->textCursor().selectedText(),
                 QStringLiteral("vectoangles"));

        // On another page the key is free.
        QTest::keyClick(control<navigation::FindPopup>(mod, "helpfind")->field(), Qt::Key_Escape);
        QTest::keyClick(ui(mod).Manager, Qt::Key_E, Qt::AltModifier);
        ui(mod).qcedit->setFocus();
        QTest::keyClick(ui(mod).qcedit, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!control<navigation::FindPopup>(mod, "helpfind")->isVisible());
    }

    void indexFollowsTheDisk() {
        Mod mod;
        navigation::ModIndex* index = mod->modIndex();
        QSignalSpy changed(index, &navigation::ModIndex::changed);
        // The directory is watched once its first reading is in.
        QTRY_VERIFY(index->isReady());
        // Written by another program, in place and by replacing the file.
        mod.dir.write("combat.qc", combatQc + "float added_in_place;\r\n");
        QTRY_VERIFY(!index->table().definitionsOf(u"added_in_place").isEmpty());
        const QString path = mod.dir.filePath("other.qc");
        mod.dir.write("other.qc.tmp", "void() Renamed = {};\r\n");
        QVERIFY(QFile::rename(mod.dir.filePath("other.qc.tmp"), path));
        QTRY_VERIFY(!index->table().definitionsOf(u"Renamed").isEmpty());

        // Saved from the editor.
        mod.edit("weapons.qc", 0, 0);
        QTest::keyClicks(ui(mod).qcedit, QStringLiteral("float saved_here;\r"));
        QTest::keyClick(ui(mod).qcedit, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!index->table().definitionsOf(u"saved_here").isEmpty());

        // Two changes in a row: the first scan, late, never overwrites the second.
        mod.dir.write("defs.qc", "float first_version;\r\n");
        index->refresh(mod.dir.filePath("defs.qc"));
        mod.dir.write("defs.qc", "float second_version;\r\n");
        index->refresh(mod.dir.filePath("defs.qc"));
        QTRY_VERIFY(!index->table().definitionsOf(u"second_version").isEmpty());
        QVERIFY(index->table().definitionsOf(u"first_version").isEmpty());
        QVERIFY(changed.count() > 0);
    }

    void indexFollowsNewAndRemovedFolders() {
        Mod mod;
        navigation::ModIndex* index = mod->modIndex();
        auto found = [index](const char16_t* name) {
            const QList<navigation::Location> places = index->table().definitionsOf(name);
            return places.isEmpty() ? QString() : QFileInfo(places.first().path).path();
        };
        const QString top = QDir::fromNativeSeparators(mod.dir.path());
        // A folder made after the build, a source in a subfolder of it.
        QVERIFY(QDir(mod.dir.path()).mkpath(QStringLiteral("maps/deeper")));
        mod.dir.write("maps/deeper/new.qc", "float in_new_folder;\r\n");
        QTRY_COMPARE(found(u"in_new_folder"), top + QStringLiteral("/maps/deeper"));
#ifndef Q_OS_WIN
        // Windows: a folder that appears is read once, not watched (a watched folder could not
        // be removed or renamed there), and a folder whose source is watched cannot be either.
        // A source written later into a folder made then.
        mod.dir.write("maps/later.qc", "float written_later;\r\n");
        QTRY_COMPARE(found(u"written_later"), top + QStringLiteral("/maps"));

        // Renamed: its sources are found under the new name only.
        QVERIFY(QDir(mod.dir.path()).rename(QStringLiteral("maps"), QStringLiteral("levels")));
        QTRY_COMPARE(found(u"in_new_folder"), top + QStringLiteral("/levels/deeper"));
        QTRY_COMPARE(index->table().definitionsOf(u"in_new_folder").size(), 1);
        QTRY_COMPARE(index->table().definitionsOf(u"written_later").size(), 1);

        // Removed with what it holds.
        QVERIFY(QDir(mod.dir.filePath("levels")).removeRecursively());
        QTRY_VERIFY(found(u"in_new_folder").isEmpty());
        QTRY_VERIFY(found(u"written_later").isEmpty());
#endif
        // The rest of the mod stays.
        QVERIFY(!found(u"T_Damage").isEmpty());
    }

#ifndef Q_OS_WIN
    // Windows watches only the folders that hold sources (a watched folder's parent cannot be
    // renamed there).
    void indexFollowsAFolderEmptyAtTheBuild() {
        ModDir dir;
        dir.write("a.qc", "float a;\r\n");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("empty/inner")));
        navigation::ModIndex index;
        QSignalSpy changed(&index, &navigation::ModIndex::changed);
        index.setRoot(dir.path());
        QVERIFY(changed.wait());
        dir.write("empty/inner/b.qc", "float in_inner;\r\n");
        QTRY_VERIFY(!index.table().definitionsOf(u"in_inner").isEmpty());
    }
#endif

#ifdef Q_OS_LINUX
    void filesNotReadAreLogged() {
        ModDir dir;
        dir.write("a.qc", "float a;\r\n");
        dir.write("big.qc", "");
        QVERIFY(::truncate(QFile::encodeName(dir.filePath("big.qc")).constData(), 40000000) == 0);
        FormFixture form(dir.path());
        navigation::ModIndex* index = form->modIndex();
        const QString line = QStringLiteral(":: Index: %1 not read: the file is larger than 32 MiB")
                                 .arg(dir.filePath("big.qc"));
        QTRY_VERIFY(form.logLines().contains(line));
        // Said once: the folder changing again reads the file's status again, not the line.
        dir.write("b.qc", "float b;\r\n");
        QTRY_VERIFY(!index->table().definitionsOf(u"b").isEmpty());
        QCOMPARE(form.logLines().count(line), 1);
    }
#endif

#ifdef Q_OS_LINUX
    // Each of the index's threads says whose it is; a search, whose task waits for its readers,
    // runs them on a pool of their own and finishes (on its own one-thread pool it would wait
    // for ever).
    void theIndexThreadsAreNamed() {
        ModDir dir;
        dir.write("a.qc", "float a;\r\n");
        dir.write("b.qc", "float b = a;\r\n");
        navigation::ModIndex index;
        QSignalSpy changed(&index, &navigation::ModIndex::changed);
        index.setRoot(dir.path());
        QVERIFY(changed.wait());
        int files = -1;
        index.search(navigation::ModIndex::Search::References, QStringLiteral("a"), {},
                     [&files](const navigation::ModIndex::Found& found) { files = found.files; });
        QTRY_COMPARE(files, 2);
        const QStringList names = threadNames();
        for (const char* name : {"mod index", "mod search", "mod watcher"})
            QVERIFY2(names.contains(QLatin1String(name)), qPrintable(names.join(u", ")));
    }

    void foldersAreWatchedNotFiles() {
        // One watch a folder, whatever it holds: a mod of 60,000 files once took a watch for
        // nearly each, out of the limit the user's programs share.
        ModDir dir;
        for (int i = 0; i < 150; ++i) {
            dir.write(QStringLiteral("f%1.qc").arg(i), "float x;\r\n");
            dir.write(QStringLiteral("sub/g%1.qc").arg(i), "float y;\r\n");
        }
        dir.write("sub/deeper/last.qc", "float last;\r\n");
        const int before = inotifyWatches();
        navigation::ModIndex index;
        QSignalSpy notices(&index, &navigation::ModIndex::notice);
        index.setRoot(dir.path());
        QTRY_VERIFY(index.isReady());
        QTRY_COMPARE(inotifyWatches() - before, 3);
        // Each folder's files are still followed, written in place or anew.
        dir.write("sub/deeper/last.qc", "float last;\r\nfloat changed_deep;\r\n");
        QTRY_VERIFY(!index.table().definitionsOf(u"changed_deep").isEmpty());
        dir.write("sub/made.qc", "float made_later;\r\n");
        QTRY_VERIFY(!index.table().definitionsOf(u"made_later").isEmpty());
        // A compile's output and an editor's hidden file beside the sources are not read.
        dir.write("sub/log", "float in_log;\r\n");
        dir.write("sub/.made.qc.swp", "float in_swap;\r\n");
        dir.write("f0.qc", "float after_them;\r\n");
        QTRY_VERIFY(!index.table().definitionsOf(u"after_them").isEmpty());
        QVERIFY(index.table().definitionsOf(u"in_log").isEmpty());
        QVERIFY(index.table().definitionsOf(u"in_swap").isEmpty());
        QCOMPARE(notices.count(), 0);
    }

    void foldersPastTheWatchLimitAreTold() {
        ModDir dir;
        dir.write("top.qc", "float top;\r\n");
        dir.write("a/a.qc", "float a;\r\n");
        dir.write("b/b.qc", "float b;\r\n");
        dir.write("c/c.qc", "float c;\r\n");
        const int before = inotifyWatches();
        navigation::ModIndex index(nullptr, 2);
        QSignalSpy notices(&index, &navigation::ModIndex::notice);
        index.setRoot(dir.path());
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(),
                 QStringLiteral(":: Index: 2 of 4 folders not watched (at most 2 are watched): "
                                "what changes there shows when the directory is opened again"));
        QCOMPARE(inotifyWatches() - before, 2);
        // The directory itself is among those watched.
        dir.write("top.qc", "float top;\r\nfloat top_changed;\r\n");
        QTRY_VERIFY(!index.table().definitionsOf(u"top_changed").isEmpty());
        QCOMPARE(notices.count(), 1);
    }
#endif

    // A directory such as the user's home is walked only so far: the log says so once, both
    // for a folder made past the limit and for the folders a walk leaves.
    void foldersPastTheWalkLimitAreTold() {
        ModDir dir;
        dir.write("top.qc", "float top;\r\n");
        const auto folder = [](int i) {
            return QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0'));
        };
        // The directory and 1999 folders: exactly the limit, all of it read.
        for (int i = 0; i < 1999; ++i)
            QVERIFY(QDir(dir.path()).mkdir(folder(i)));
        dir.write("f1998/last.qc", "float in_the_last;\r\n");
        // One watch (the directory's): the mod does not take 2000 of the user's watches.
        navigation::ModIndex index(nullptr, 1);
        QSignalSpy notices(&index, &navigation::ModIndex::notice);
        QSignalSpy changed(&index, &navigation::ModIndex::changed);
        index.setRoot(dir.path());
        QVERIFY(changed.wait());
        QVERIFY(!index.table().definitionsOf(u"in_the_last").isEmpty());
        const QString leftOut =
            QStringLiteral(":: Index: only the first 2000 folders read (at most 2000 are read): "
                           "the sources in the others are not indexed");
        const auto told = [&] {
            return std::count(notices.cbegin(), notices.cend(), QVariantList{leftOut});
        };
        QCOMPARE(told(), 0);
        // One more folder, made while the index follows the directory.
        QVERIFY(QDir(dir.path()).mkdir(folder(1999)));
        dir.write("f1999/new.qc", "float in_the_new;\r\n");
        QTRY_COMPARE(told(), 1);
        QVERIFY(QDir(dir.path()).mkdir(folder(2000)));
        dir.write("top.qc", "float top;\r\nfloat top_again;\r\n");
        QTRY_VERIFY(!index.table().definitionsOf(u"top_again").isEmpty());
        QCOMPARE(told(), 1);
        QVERIFY(index.table().definitionsOf(u"in_the_new").isEmpty());
        // Opened again: the walk stops at the limit, and says so once.
        notices.clear();
        index.setRoot(dir.path());
        QTRY_COMPARE(told(), 1);
        QVERIFY(index.table().definitionsOf(u"in_the_new").isEmpty());
        QVERIFY(!index.table().definitionsOf(u"top_again").isEmpty());
    }

    void anotherDirectoryIsIndexed() {
        Mod mod;
        ModDir other;
        other.write("elsewhere.qc", "void() Elsewhere = {};\r\n");
        mod->modIndex()->setRoot(other.path());
        QTRY_VERIFY(mod->modIndex()->isReady());
        QVERIFY(!mod->modIndex()->table().definitionsOf(u"Elsewhere").isEmpty());
        QVERIFY(mod->modIndex()->table().definitionsOf(u"T_Damage").isEmpty());
        // The directory left is no longer followed; the new one is.
        mod.dir.write("combat.qc", combatQc + "float left_behind;\r\n");
        other.write("elsewhere.qc", "void() Elsewhere = {};\r\nfloat followed;\r\n");
        QTRY_VERIFY(!mod->modIndex()->table().definitionsOf(u"followed").isEmpty());
        QVERIFY(mod->modIndex()->table().definitionsOf(u"left_behind").isEmpty());
        QVERIFY(mod->modIndex()->table().definitionsOf(u"T_Damage").isEmpty());
    }
};

TARVEN_TEST(NavigationWindowTest);
#include "navigation_window_test.moc"
