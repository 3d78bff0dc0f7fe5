// SPDX-License-Identifier: GPL-3.0-or-later
// The launchers driven through the real window: the scripts they write, byte for byte, what the
// command interpreter's stand-in then starts, and real compiler runs.
#include "app/tform1.h"
#include "launch/launch_fixture.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven::test;

namespace {
// Milliseconds a test waits at most for a detached process. The waits end as soon as their
// condition holds, so only a failing test takes this long.
constexpr int runTimeout = 20000;

// Everything a launch test needs: the desktop's programs recorded, a mod directory and the
// window working in it.
struct LaunchFixture {
    // Declared first, so the variables are set before the window is built and restored only after
    // it is gone.
    DesktopRecorder rec;
    ModDir mod;
    std::optional<FormFixture> form;
    LaunchFixture() { form.emplace(mod.path()); }
    // f->x reaches the window's members, f.x the fixture's own.
    TForm1* operator->() { return &form->form(); }

    void click(const QString& buttonName) {
        auto* button = (*this)->findChild<QPushButton*>(buttonName);
        QVERIFY(button);
        (*this)->showManagerPage(buttonName == "Button7" ? TForm1::PageEdit : TForm1::PageGo);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void enterCommand(const QString& text) {
        (*this)->showManagerPage(TForm1::PageEdit);
        QTest::keyClicks(ui(*this).commander, text);
        QTest::keyClick(ui(*this).commander, Qt::Key_Return);
    }
    QByteArray withDir(QByteArray bytes) {
        return bytes.replace("%DIR%", mod.path().toLocal8Bit());
    }
};
} // namespace

class LaunchWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Every click writes its script whole: an older, longer script leaves no tail.
    void gameAndCompilerScripts_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("fields"); // empty: the design's texts, untouched
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("bytes");
        // namequake, namemod, argquake, quakepath, nameqcc, argqcc
        const QStringList odd{"q", "m", "", "p", "fteqcc", "-O3 -Wall"};
        QTest::addRow("QCC! initial") << "qccarranca" << QStringList() << "qcc.bat"
                                      << QByteArray("fastqcc > log\r\nnotepad log \r\n");
        QTest::addRow("QCC! ignores the page")
            << "qccarranca" << odd << "qcc.bat" << QByteArray("fastqcc > log\r\nnotepad log \r\n");
        QTest::addRow("Go! initial") << "Button7" << QStringList() << "goquake.bat"
                                     << QByteArray("d:\r\ncd d:\\quake\r\ntq145 -game tundra \r\n");
        QTest::addRow("page Go! initial")
            << "go" << QStringList() << "goquake.bat"
            << QByteArray("d:\r\ncd d:\\quake\r\ntq145 -game tundra \r\n");
        QTest::addRow("two-word arguments")
            << "Button7" << QStringList{"tq145", "tundra", "-width 800", "d:\\quake", "", ""}
            << "goquake.bat"
            << QByteArray("d:\r\ncd d:\\quake\r\ntq145 -game tundra -width 800\r\n");
        QTest::addRow("arguments with blanks kept")
            << "Button7" << QStringList{" e ", "m", " -a  ", "c:", "", ""} << "goquake.bat"
            << QByteArray("c:\r\ncd c:\r\n e  -game m  -a  \r\n");
        QTest::addRow("relative path")
            << "Button7" << QStringList{"tq145", "tundra", "", "quake", "", ""} << "goquake.bat"
            << QByteArray("\r\ncd quake\r\ntq145 -game tundra \r\n");
        QTest::addRow("empty path")
            << "Button7" << QStringList{"tq145", "tundra", "", "", "", ""} << "goquake.bat"
            << QByteArray("\r\ncd \r\ntq145 -game tundra \r\n");
        QTest::addRow("share path")
            << "Button7" << QStringList{"tq145", "tundra", "", "\\\\srv\\games\\quake", "", ""}
            << "goquake.bat"
            << QByteArray("\\\\srv\\games\r\ncd \\\\srv\\games\\quake\r\ntq145 -game tundra \r\n");
        QTest::addRow("path with blanks and &")
            << "Button7" << QStringList{"quakespasm", "tundra", "", "/opt/my games/q&a", "", ""}
            << "goquake.bat"
            << QByteArray("\r\ncd /opt/my games/q&a\r\nquakespasm -game tundra \r\n");
        QTest::addRow("page QCC! initial") << "Button6" << QStringList() << "goqcc.bat"
                                           << QByteArray("frikqcc > log\r\nnotepad log \r\n");
        QTest::addRow("page QCC! arguments")
            << "Button6" << odd << "goqcc.bat"
            << QByteArray("fteqcc -O3 -Wall > log\r\nnotepad log \r\n");
    }
    void gameAndCompilerScripts() {
        QFETCH(QString, button);
        QFETCH(QStringList, fields);
        QFETCH(QString, script);
        QFETCH(QByteArray, bytes);
        LaunchFixture f;
        f.mod.write(script, QByteArray(1000, 'x'));
        if (!fields.isEmpty()) {
            tarven::EditBox* boxes[] = {
                control<tarven::EditBox>(f, "namequake"), control<tarven::EditBox>(f, "namemod"),
                control<tarven::EditBox>(f, "argquake"),  control<tarven::EditBox>(f, "quakepath"),
                control<tarven::EditBox>(f, "nameqcc"),   control<tarven::EditBox>(f, "argqcc")};
            for (int i = 0; i < 6; ++i)
                boxes[i]->setText(fields.at(i));
        }
        f.click(button);
        QCOMPARE(f.mod.read(script), bytes);
        QCOMPARE(f.form->newLogLines(), QStringList());
    }

    void shellActionScripts_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file"); // created and selected; empty: no selection
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("program"); // the recorder the script starts
        QTest::addColumn<QStringList>("args");
        const QString odd = QStringLiteral("my file & $(touch x); 'q'.qc");
        QTest::addRow("notepad") << "openwithnotepad1"
                                 << "weapons.qc"
                                 << "gonotepad.bat"
                                 << QByteArray("notepad \"%DIR%/weapons.qc\"\r\n") << "editor"
                                 << QStringList{"%DIR%/weapons.qc"};
        QTest::addRow("notepad, blanks and separators")
            << "openwithnotepad1" << odd << "gonotepad.bat"
            << QByteArray("notepad \"%DIR%/" + odd.toLatin1() + "\"\r\n") << "editor"
            << QStringList{"%DIR%/" + odd};
        QTest::addRow("notepad, no selection")
            << "openwithnotepad1"
            << ""
            << "gonotepad.bat" << QByteArray("notepad \r\n") << "editor" << QStringList();
        QTest::addRow("shell open")
            << "shellopen1"
            << "readme.txt"
            << "goshell.bat" << QByteArray("start \"\" \"%DIR%/readme.txt\"\r\n") << "opener"
            << QStringList{"%DIR%/readme.txt"};
        QTest::addRow("shell open, blanks and &")
            << "shellopen1"
            << "a b&c.txt"
            << "goshell.bat" << QByteArray("start \"\" \"%DIR%/a b&c.txt\"\r\n") << "opener"
            << QStringList{"%DIR%/a b&c.txt"};
        // A quote is part of a Linux name: the program gets that file, not "ab.qc".
        QTest::addRow("notepad, a quote in the name")
            << "openwithnotepad1"
            << "a\"b.qc"
            << "gonotepad.bat" << QByteArray("notepad \"%DIR%/a\"b.qc\"\r\n") << "editor"
            << QStringList{"%DIR%/a\"b.qc"};
        QTest::addRow("shell open, quotes in the name")
            << "shellopen1"
            << "\"a\" b.txt"
            << "goshell.bat" << QByteArray("start \"\" \"%DIR%/\"a\" b.txt\"\r\n") << "opener"
            << QStringList{"%DIR%/\"a\" b.txt"};
        // A bare start opens a new console window, as it does in Windows.
        QTest::addRow("shell open, no selection")
            << "shellopen1"
            << ""
            << "goshell.bat" << QByteArray("start \r\n") << "terminal" << QStringList();
    }
    void shellActionScripts() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QString, script);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        LaunchFixture f;
        tarven::FileListBox* list = action == "shellopen1" ? ui(f).listado : ui(f).qclista;
        if (!file.isEmpty()) {
            f.mod.write(file, "text\r\n");
            list->readAnew();
            clickEntry(list, file);
            QCOMPARE(list->selectedName(), file);
            f.form->markLog(); // the click's preview is not the launcher's
        }
        f->findChild<QAction*>(action)->trigger();
        QCOMPARE(f.mod.read(script), f.withDir(bytes));
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls(program).size(), 1, runTimeout);
        const ProbeCall call = f.rec.calls(program).first();
        QStringList expected;
        for (const QString& a : args)
            expected << QString(a).replace("%DIR%", f.mod.path());
        QCOMPARE(call.args, expected);
        QCOMPARE(call.cwd, canonical(f.mod.path()));
        QCOMPARE(f.form->newLogLines(), QStringList());
    }

    void exploreFolderOpensTheFolderWithoutScript() {
        LaunchFixture f;
        f.mod.write("readme.txt", "x");
        ui(f).listado->readAnew();
        // No selection: the shell gets an empty name, and nothing shows.
        ui(f).ExploreFolder1->trigger();
        clickEntry(ui(f).listado, "readme.txt");
        ui(f).ExploreFolder1->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls("opener").size(), 1, runTimeout);
        QCOMPARE(f.rec.calls("opener").first().args, QStringList{f.mod.path() + '/'});
        QCOMPARE(QDir(f.mod.path()).entryList({"*.bat"}, QDir::Files), QStringList());
        QCOMPARE(f.form->newLogLines(), QStringList());
    }

    void commandBoxRunsItsTextAndShowsTheOutput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("output");
        QTest::addRow("plain") << "echo one two"
                               << QByteArray("echo one two> commanderlog\r\n"
                                             "notepad commanderlog\r\n")
                               << QByteArray("one two\n");
        QTest::addRow("trailing blank") << "echo x "
                                        << QByteArray("echo x > commanderlog\r\n"
                                                      "notepad commanderlog\r\n")
                                        << QByteArray("x\n");
    }
    void commandBoxRunsItsTextAndShowsTheOutput() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, output);
        LaunchFixture f;
        f.enterCommand(text);
        QCOMPARE(f.mod.read("gocmd.bat"), bytes);
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls("editor").size(), 1, runTimeout);
        QCOMPARE(f.rec.calls("editor").first().args, QStringList{"commanderlog"});
        QCOMPARE(f.rec.calls("editor").first().cwd, canonical(f.mod.path()));
        QCOMPARE(f.mod.read("commanderlog"), output);
        // Its console window shows while it runs.
        QCOMPARE(f.rec.calls("terminal").size(), 1);
        QCOMPARE(ui(f).commander->text(), text);
        QCOMPARE(f.form->newLogLines(), QStringList());
    }

    void commandBoxActsOnEnterWithTextOnly() {
        LaunchFixture f;
        f->showManagerPage(TForm1::PageEdit);
        QTest::keyClick(ui(f).commander, Qt::Key_Return);
        QVERIFY(!f.mod.exists("gocmd.bat"));
        QTest::keyClicks(ui(f).commander, "echo a");
        QVERIFY(!f.mod.exists("gocmd.bat"));
        // Enter twice runs the command twice: the box keeps its text.
        QTest::keyClick(ui(f).commander, Qt::Key_Return);
        QTest::keyClick(ui(f).commander, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls("editor").size(), 2, runTimeout);
        QCOMPARE(ui(f).commander->text(), QStringLiteral("echo a"));
    }

    // A script that cannot be written ends the click in the default error box; nothing runs,
    // nothing is logged.
    void unwritableScriptShowsTheErrorAndRunsNothing() {
        LaunchFixture f;
        // With a compiler in the directory, a start after the failed write would leave a record.
        // Without one it would go unnoticed.
        DesktopRecorder::installProbe(f.mod.path(), "fastqcc");
        // A directory with the script's name makes creating the file fail, and does so for root as
        // well, which a missing write permission would not.
        QVERIFY(QDir(f.mod.path()).mkdir("qcc.bat"));
        {
            // Has to exist before the click, because the box comes up while the click is still
            // being handled.
            MessageBoxAnswerer answerer;
            f.click("qccarranca");
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().title, QStringLiteral(":: Tarven ::"));
            QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
            QVERIFY2(answerer.seen().first().text.startsWith("Cannot create file"),
                     qPrintable(answerer.seen().first().text));
        }
        QCOMPARE(f.form->newLogLines(), QStringList());
        // Takes the obstacle away, so the same window can now write the script and run it.
        QVERIFY(QDir(f.mod.path()).rmdir("qcc.bat"));
        // The next click runs; had the failed one started anything, it would be seen first.
        f.click("qccarranca");
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls("fastqcc").size(), 1, runTimeout);
    }

    // Written as '?', such a character would turn into the interpreter's wildcard: the script is
    // refused whole, so neither the command nor a file of a similar name is run or opened.
    void textOutsideTheCodePageWritesNoScript() {
        LaunchFixture f;
        f.mod.write("keep.bak", "x");
        f.mod.write(QStringLiteral("\u65e5\u672c.qc"), "x");
        ui(f).qclista->readAnew();
        clickEntry(ui(f).qclista, QStringLiteral("\u65e5\u672c.qc"));
        f.form->markLog(); // the click's preview is not the launcher's
        {
            MessageBoxAnswerer answerer;
            // QTest types ASCII only.
            ui(f).commander->setText(QStringLiteral("rm \u2713*.bak"));
            QTest::keyClick(ui(f).commander, Qt::Key_Return);
            ui(f).openwithnotepad1->trigger();
            QCOMPARE(answerer.seen().size(), 2);
            QCOMPARE(
                answerer.seen().at(0).text,
                QStringLiteral("Cannot write gocmd.bat: \"\u2713\" has no Windows-1252 code."));
            QCOMPARE(
                answerer.seen().at(1).text,
                QStringLiteral("Cannot write gonotepad.bat: \"\u65e5\" has no Windows-1252 code."));
        }
        QVERIFY(!f.mod.exists("gocmd.bat"));
        QVERIFY(!f.mod.exists("gonotepad.bat"));
        QVERIFY(f.mod.exists("keep.bak"));
        QCOMPARE(f.form->newLogLines(), QStringList());
    }

    // A line break in a name made the script's next line a command of its own (run as the
    // user's shell command): such a name is refused, naming it, and nothing is written or run.
    void nameWithALineBreakRunsNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::addRow("open with notepad") << "openwithnotepad1";
        QTest::addRow("shell open") << "shellopen1";
    }
    void nameWithALineBreakRunsNothing() {
        QFETCH(QString, action);
        LaunchFixture f;
        const QString name = QStringLiteral("x\ntouch INJECTED\n.qc");
        f.mod.write(name, "text\r\n");
        tarven::FileListBox* list = action == "shellopen1" ? ui(f).listado : ui(f).qclista;
        list->readAnew();
        clickEntry(list, name);
        f.form->markLog();
        {
            MessageBoxAnswerer answerer;
            f->findChild<QAction*>(action)->trigger();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().title, QStringLiteral(":: Tarven ::"));
            QVERIFY2(answerer.seen().first().text.contains(QStringLiteral("x?touch INJECTED?.qc")),
                     qPrintable(answerer.seen().first().text));
        }
        QVERIFY(!f.mod.exists(action == "shellopen1" ? "goshell.bat" : "gonotepad.bat"));
        QVERIFY(!f.mod.exists("INJECTED"));
        QCOMPARE(f.rec.calls("editor").size() + f.rec.calls("opener").size(), 0);
        QCOMPARE(f.form->newLogLines(), QStringList());
    }

    // "QCC!" runs the compiler found in the working directory; its report shows in the window,
    // with no text editor opened on it.
    void qccRunsFastqccFromTheWorkingDirectory() {
        LaunchFixture f;
        DesktopRecorder::installProbe(f.mod.path(), "fastqcc");
        f.click("qccarranca");
        QTRY_COMPARE_WITH_TIMEOUT(ui(f).resultline->text(),
                                  QStringLiteral("0 errors, 0 warnings: progs.dat not written"),
                                  runTimeout);
        const QString here = canonical(f.mod.path());
        QCOMPARE(f.rec.calls("fastqcc").first().cwd, here);
        QCOMPARE(f.rec.calls("fastqcc").first().args, QStringList());
        QCOMPARE(f.mod.read("log"), "fastqcc stand-in: compiled in " + here.toLocal8Bit() + "\n");
        QCOMPARE(f.rec.calls("editor").size(), 0);
        QCOMPARE(f.rec.calls("terminal").size(), 0);
    }

    // Links planted under the compile's own names: the scripts and the report replace them, and
    // the files they named outside the mod keep their bytes.
    void linkedScriptsAndReportAreNotWrittenThrough_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("script");
        QTest::addRow("QCC!") << "qccarranca"
                              << "qcc.bat";
        QTest::addRow("page QCC!") << "Button6"
                                   << "goqcc.bat";
    }
    void linkedScriptsAndReportAreNotWrittenThrough() {
        QFETCH(QString, button);
        QFETCH(QString, script);
        QTemporaryDir outside;
        const QString profile = outside.filePath(".profile");
        const QString other = outside.filePath("other");
        for (const QString& path : {profile, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept\n");
        }
        LaunchFixture f;
        DesktopRecorder::installProbe(f.mod.path(), "fastqcc");
        control<tarven::EditBox>(f, "nameqcc")->setText("fastqcc");
        QVERIFY(QFile::link(profile, f.mod.filePath(script)));
        QVERIFY(QFile::link(other, f.mod.filePath("log")));
        f.click(button);
        QTRY_COMPARE_WITH_TIMEOUT(ui(f).resultline->text(),
                                  QStringLiteral("0 errors, 0 warnings: progs.dat not written"),
                                  runTimeout);
        QCOMPARE(f.mod.read("log"),
                 "fastqcc stand-in: compiled in " + canonical(f.mod.path()).toLocal8Bit() + "\n");
        QVERIFY(!QFileInfo(f.mod.filePath(script)).isSymLink());
        QVERIFY(!QFileInfo(f.mod.filePath("log")).isSymLink());
        QCOMPARE(f.mod.read(script).left(7), QByteArray("fastqcc"));
        for (const QString& path : {profile, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("kept\n"));
        }
    }

#ifdef Q_OS_UNIX
    // The command box's output file is the program's own too: a planted link to a file outside
    // the mod is replaced, and that file keeps its bytes.
    void linkedCommandOutputIsNotWrittenThrough() {
        QTemporaryDir outside;
        const QString profile = outside.filePath(".profile");
        {
            QFile file(profile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept\n");
        }
        LaunchFixture f;
        QVERIFY(QFile::link(profile, f.mod.filePath("commanderlog")));
        f.enterCommand("echo out");
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls("editor").size(), 1, runTimeout);
        QVERIFY(!QFileInfo(f.mod.filePath("commanderlog")).isSymLink());
        QCOMPARE(f.mod.read("commanderlog"), QByteArray("out\n"));
        QFile file(profile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept\n"));
    }
#endif

    // The page's own "QCC!" with Debian's fteqcc: a real compile of a mod with an error.
    void pageQccCompilesWithFteqcc() {
        if (QStandardPaths::findExecutable("fteqcc").isEmpty())
            QSKIP("fteqcc is not installed (scripts/install-deps installs it)");
        LaunchFixture f;
        f.mod.write("progs.src", "progs.dat\r\n\r\ndefs.qc\r\nweapons.qc\r\n");
        f.mod.write("defs.qc", "float time;\r\nvoid() main = {};\r\n");
        f.mod.write("weapons.qc", "void() W_Fire =\r\n{\r\n\ttime = ;\r\n};\r\n");
        control<tarven::EditBox>(f, "nameqcc")->setText("fteqcc");
        f.click("Button6");
        QTRY_COMPARE_WITH_TIMEOUT(ui(f).resultline->text(),
                                  QStringLiteral("1 error, 0 warnings: progs.dat not written"),
                                  runTimeout);
        QCOMPARE(f.rec.calls("editor").size(), 0);
        const QByteArray log = f.mod.read("log");
        QVERIFY2(log.contains("compiling defs.qc"), log.constData());
        QVERIFY2(log.contains("weapons.qc:3: error"), log.constData());
        QVERIFY(!f.mod.exists("progs.dat"));
    }

    // "Go!" changes to the engine's directory (a Windows-style relative path) and starts the
    // engine found there, in a console window.
    void goStartsTheEngineInItsDirectory() {
        LaunchFixture f;
        QVERIFY(QDir(f.mod.path()).mkpath("quake dir/bin"));
        DesktopRecorder::installProbe(f.mod.filePath("quake dir/bin"), "engine");
        control<tarven::EditBox>(f, "namequake")->setText("engine");
        control<tarven::EditBox>(f, "argquake")->setText("-width 800");
        control<tarven::EditBox>(f, "quakepath")->setText("quake dir\\bin");
        f.click("Button7");
        QTRY_COMPARE_WITH_TIMEOUT(f.rec.calls("engine").size(), 1, runTimeout);
        QCOMPARE(f.rec.calls("engine").first().cwd, canonical(f.mod.filePath("quake dir/bin")));
        QCOMPARE(f.rec.calls("engine").first().args,
                 (QStringList{"-game", "tundra", "-width", "800"}));
        QCOMPARE(f.rec.calls("terminal").size(), 1);
    }
};

TARVEN_TEST(LaunchWindowTest);
#include "launch_window_test.moc"
