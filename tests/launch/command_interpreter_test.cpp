// SPDX-License-Identifier: GPL-3.0-or-later
// The command interpreter's stand-in on its own: how it reads each kind of line, and real runs of
// batch files against the recorders that stand in for the desktop's programs.
#include "launch/launch_fixture.h"
#include "platform/file_names.h"
#include "platform/shell/command_interpreter.h"
#include "platform/shell/shell_execute.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarven::shell;
using namespace tarven::test;

namespace {
// Milliseconds. This is only the upper limit of the polling; a test goes on as soon as the awaited
// call is recorded.
constexpr int runTimeout = 15000;

// Writes a batch file into the mod directory and runs it from there, as the launchers do.
void runBatch(const ModDir& mod, const QByteArray& bytes, ShowMode mode = ShowMode::Hide) {
    // The guard has to exist before the directory is changed, as the current directory belongs to
    // the whole process and would otherwise carry over into later tests.
    CurrentDirGuard guard;
    QDir::setCurrent(mod.path());
    mod.write(QStringLiteral("t.bat"), bytes);
    // The bare name is found through the current directory set above. A failed QVERIFY leaves this
    // helper only: the failure is recorded, but the calling test goes on to its next line.
    QVERIFY(shellExecute(nullptr, QStringLiteral("t.bat"), mode));
}
} // namespace

class CommandInterpreterTest : public QObject {
    Q_OBJECT
private slots:
    // The kinds travel as int, so the enumeration needs no registration as a meta type.
    void readsEachKindOfLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("argument");
        const int nothing = BatchStep::Nothing, cd = BatchStep::ChangeDirectory,
                  edit = BatchStep::Edit, open = BatchStep::Open, console = BatchStep::NewConsole,
                  run = BatchStep::Run;
        QTest::addRow("empty") << "" << nothing << "";
        QTest::addRow("blanks") << "   " << nothing << "";
        // Lines that only choose a drive or name a network share have no counterpart here and are
        // read as nothing to do.
        QTest::addRow("drive") << "d:" << nothing << "";
        QTest::addRow("drive with blank") << "D: " << nothing << "";
        QTest::addRow("share") << "\\\\server\\games" << nothing << "";
        QTest::addRow("server") << "\\\\server" << nothing << "";
        // cd without a directory does not move to the home directory, as it would in a Unix shell.
        QTest::addRow("bare cd") << "cd " << nothing << "";
        // Backslashes become slashes, while the drive letter stays in the argument.
        QTest::addRow("cd windows path") << "cd d:\\quake\\id1" << cd << "d:/quake/id1";
        QTest::addRow("cd linux path") << "cd /usr/games" << cd << "/usr/games";
        QTest::addRow("cd case-blind") << "CD quake" << cd << "quake";
        // The blank at the end is cut, those inside the path stay, and & is part of the name, not
        // a separator of commands.
        QTest::addRow("cd blanks and &") << "cd /opt/my games/q&a " << cd << "/opt/my games/q&a";
        QTest::addRow("cd quoted") << "cd \"/opt/my games\"" << cd << "/opt/my games";
        // The redirection is cut off and only the directory is left.
        QTest::addRow("cd redirected") << "cd src> commanderlog" << cd << "src";
        // The command must be a word of its own: cdrecord merely starts with the same letters and
        // goes to the shell.
        QTest::addRow("cd-like word") << "cdrecord x" << run << "cdrecord x";
        QTest::addRow("notepad log") << "notepad log " << edit << "log";
        // Inside the quotes, > and $( belong to the name, so the line is not cut at them as the
        // redirected cd is.
        QTest::addRow("notepad quoted")
            << "notepad \"/m/a b&c;$(x)>y.qc\"" << edit << "/m/a b&c;$(x)>y.qc";
        // Only the outer pair of quotes is removed, because a file name may itself hold one.
        QTest::addRow("notepad, quotes inside the quoted name")
            << "notepad \"/m/a\"b.qc\"" << edit << "/m/a\"b.qc";
        QTest::addRow("notepad bare") << "notepad " << edit << "";
        QTest::addRow("notepad case-blind") << "Notepad x.qc" << edit << "x.qc";
        // The first quoted text after start is a window title and is dropped; what follows is
        // opened.
        QTest::addRow("start with title")
            << "start \"\" \"/m/a b&c.txt\"" << open << "/m/a b&c.txt";
        QTest::addRow("start named title") << "start \"Title\" /m/x.txt" << open << "/m/x.txt";
        // With nothing to open, start asks for a new console, with or without a title.
        QTest::addRow("start bare") << "start " << console << "";
        QTest::addRow("start title only") << "start \"\"" << console << "";
        // A line left to the shell keeps its end as written, the last blank included. The next row
        // shows that its redirection stays too.
        QTest::addRow("engine") << "tq145 -game tundra " << run << "tq145 -game tundra ";
        QTest::addRow("redirected") << "fastqcc > log" << run << "fastqcc > log";
        // The @ is dropped, since /bin/sh would look for a program called @echo.
        QTest::addRow("at sign") << "@echo off" << run << "echo off";
        QTest::addRow("leading blanks") << "  ls" << run << "ls";
    }
    void readsEachKindOfLine() {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, argument);
        const BatchStep step = readBatchLine(line);
        QCOMPARE(int(step.kind), kind);
        QCOMPARE(step.argument, argument);
    }

    void splitsLinesAsWritten() {
        // CRLF and LF both end a line, empty lines are kept, and so is the blank before a break.
        // The last line counts without a break of its own.
        QCOMPARE(batchLines("a\r\n\r\nb \r\nc\nd"), (QStringList{"a", "", "b ", "c", "d"}));
        // Byte F3 is read as U+00F3. The literal is split after it because the following d is a
        // hexadecimal digit and would be taken into the escape. The break at the end adds no empty
        // line.
        QCOMPARE(batchLines("notepad \"/m\xf3"
                            "d\"\r\n"),
                 QStringList{"notepad \"/m\u00f3d\""});
        QCOMPARE(batchLines(""), QStringList());
    }

    void programsComeFromTheEnvironment() {
        // The quotes keep "my arg" together as one argument while the other blanks separate words.
        EnvGuard editor("TARVEN_EDITOR", QStringLiteral("kate -n \"my arg\""));
        EnvGuard opener("TARVEN_OPENER", QStringLiteral("/opt/open"));
        EnvGuard terminal("TARVEN_TERMINAL", QStringLiteral("xterm -fa Mono"));
        DesktopPrograms p = desktopPrograms();
        QCOMPARE(p.editor, (QStringList{"kate", "-n", "my arg"}));
        // An editor chosen by the user is also the one started without a file.
        QCOMPARE(p.emptyEditor, p.editor);
        QCOMPARE(p.opener, QStringList{"/opt/open"});
        QCOMPARE(p.terminal, (QStringList{"xterm", "-fa", "Mono"}));

        // Without an editor of its own the desktop's opener shows the file, and with no file
        // the terminal runs Debian's sensible-editor.
        EnvGuard noEditor("TARVEN_EDITOR", std::nullopt);
        // The programs are read from the environment at the call, so they must be fetched again
        // after the change.
        p = desktopPrograms();
        QCOMPARE(p.editor, QStringList{"/opt/open"});
        const QString sensible = QStandardPaths::findExecutable("sensible-editor");
        // The editor runs inside the terminal, so its command follows the terminal's own words
        // after -e.
        const QStringList inTerminal{"xterm", "-fa", "Mono", "-e", sensible};
        // On a system without sensible-editor the list is empty, meaning there is nothing to
        // start.
        QCOMPARE(p.emptyEditor, sensible.isEmpty() ? QStringList() : inTerminal);
    }

    // Names travel as parameters: the shell program holds none of them, so no blank, quote or
    // command substitution in a name can change what runs.
    void planHoldsNoNameInItsProgram() {
        // Each special character here would end a word, start a substitution or separate commands
        // if the name were pasted into shell text.
        const QString hostile = QStringLiteral("/m/a'b\"c $(touch p) `id` ;|&.qc");
        const DesktopPrograms programs{{"ed"}, {"ed"}, {"op"}, {"term"}};
        const ProcessCall call = planBatchRun({{BatchStep::ChangeDirectory, hostile},
                                               {BatchStep::Edit, hostile},
                                               {BatchStep::Open, hostile}},
                                              hostile, ShowMode::Hide, programs);
        QCOMPARE(call.program, QStringLiteral("/bin/sh"));
        QCOMPARE(call.arguments.first(), QStringLiteral("-c"));
        // Argument 1, after -c, is the script itself; the names may appear only in the arguments
        // behind it.
        QVERIFY(!call.arguments.at(1).contains(QStringLiteral("touch")));
        // Three steps and the second argument of the plan each carry the name, which makes four.
        // count() compares whole entries, so a name that was quoted or split would not be counted.
        QCOMPARE(call.arguments.count(hostile), 4);
    }

    void driveAndCdLinesMoveTheDirectory() {
        DesktopRecorder rec;
        ModDir mod;
        QDir(mod.path()).mkpath(QStringLiteral("sub/my dir&x"));
        // The drive and share lines do nothing, and the cd to a missing directory must not stop
        // the run or move it. The last cd mixes a backslash, quotes around part of the path and a
        // blank at the end, and still has to reach "sub/my dir&x".
        runBatch(mod, "d:\r\n\\\\server\\share\r\ncd nowhere\r\n"
                      "CD sub\\\"my dir&x\" \r\nnotepad log \r\n");
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        const ProbeCall call = rec.calls("editor").first();
        // The path is made canonical on the expected side, as a temporary directory may be reached
        // through a symbolic link.
        QCOMPARE(call.cwd, canonical(mod.filePath("sub/my dir&x")));
        QCOMPARE(call.args, QStringList{"log"});
    }

    void namesReachTheProgramsWhole() {
        DesktopRecorder rec;
        ModDir mod;
        const QString name = QStringLiteral("a b&c;$(touch pwned) `touch pwned2` 'q'>r.qc");
        const QString path = mod.write(name, "x");
        runBatch(mod,
                 ("notepad \"" + path + "\"\r\nstart \"\" \"" + path + "\"\r\n").toLocal8Bit());
        // The opener belongs to the second line, so once it is recorded the editor's call can be
        // compared directly.
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("opener").size(), 1, runTimeout);
        QCOMPARE(rec.calls("opener").first().args, QStringList{path});
        QCOMPARE(rec.calls("editor").size(), 1);
        QCOMPARE(rec.calls("editor").first().args, QStringList{path});
        // A substitution carried out by the shell would have created these files in the working
        // directory.
        QVERIFY(!mod.exists("pwned"));
        QVERIFY(!mod.exists("pwned2"));
    }

    // Any other line is the shell's, redirection included, and a program in the working
    // directory is found before one of the same name on the search path.
    void otherLinesRunInTheShellFromTheWorkingDirectory() {
        DesktopRecorder rec;
        ModDir mod;
        ModDir elsewhere;
        const QString impostor =
            elsewhere.write("fastqcc", "#!/bin/sh\necho from the search path\n");
        // Without the execute bit the search would pass over the file and the test would prove
        // nothing.
        QFile::setPermissions(impostor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The other directory comes first on the path, so an ordinary search would find its
        // fastqcc; only a preference for the working directory runs the recorder.
        EnvGuard path("PATH", elsewhere.path() + ':' + qEnvironmentVariable("PATH"));
        DesktopRecorder::installProbe(mod.path(), "fastqcc");

        // The shell splits the two blanks between the words, so echo prints "one two", and > works
        // without a blank before it. notepad comes last to show that the lines before it are done.
        runBatch(mod, "fastqcc > log\r\necho one  two> out\r\nnotepad log\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        QCOMPARE(mod.read("log"),
                 "fastqcc stand-in: compiled in " + canonical(mod.path()).toLocal8Bit() + "\n");
        QCOMPARE(mod.read("out"), QByteArray("one two\n"));
        QCOMPARE(rec.calls("fastqcc").first().cwd, canonical(mod.path()));
    }

    // Debian installs engines in /usr/games, which a desktop session's search path may lack: a
    // line searches it last.
    void linesSearchTheGamesFolderLast() {
        DesktopRecorder rec;
        ModDir mod;
        runBatch(mod, "echo \"$PATH\"> path\r\nnotepad path\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        const QByteArray path = mod.read("path").trimmed();
        QVERIFY2(path.endsWith(":/usr/games"), path.constData());
        QVERIFY2(path.startsWith(canonical(mod.path()).toLocal8Bit() + ':') ||
                     path.startsWith(mod.path().toLocal8Bit() + ':'),
                 path.constData());
    }

    void showModeOneRunsInATerminal() {
        DesktopRecorder rec;
        ModDir mod;
        runBatch(mod, "notepad x\r\n", ShowMode::ShowNormal);
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        QCOMPARE(rec.calls("terminal").size(), 1);
        // The terminal is handed the same kind of shell call that a hidden run starts directly.
        // Only the first three arguments are compared, as the script and its parameters follow.
        QCOMPARE(rec.calls("terminal").first().args.mid(0, 3),
                 (QStringList{"-e", "/bin/sh", "-c"}));
        QCOMPARE(rec.calls("editor").first().cwd, canonical(mod.path()));
    }

    void hiddenRunsWithoutTerminal() {
        DesktopRecorder rec;
        ModDir mod;
        runBatch(mod, "notepad x\r\n", ShowMode::Hide);
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        // The terminal, had it been used, would have started before the editor.
        QCOMPARE(rec.calls("terminal").size(), 0);
    }

    void bareStartAndNotepadStartWithNothing() {
        DesktopRecorder rec;
        ModDir mod;
        // A bare start opens the terminal and a bare notepad the editor, both without arguments:
        // an empty string passed along would be taken for a file name.
        runBatch(mod, "start \r\nnotepad \r\n");
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        QCOMPARE(rec.calls("editor").first().args, QStringList());
        QCOMPARE(rec.calls("terminal").size(), 1);
        QCOMPARE(rec.calls("terminal").first().args, QStringList());
        QCOMPARE(rec.calls("opener").size(), 0);
    }

    void foldersAndFilesGoToTheOpener() {
        DesktopRecorder rec;
        ModDir mod;
        mod.write("-readme.txt", "x");
        CurrentDirGuard guard;
        QDir::setCurrent(mod.path());
        // An empty name is refused. The count of one after the next call confirms that it started
        // nothing.
        QVERIFY(!shellExecute(nullptr, QString(), ShowMode::ShowNormal));
        QVERIFY(shellExecute(nullptr, mod.path() + '/', ShowMode::ShowNormal));
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("opener").size(), 1, runTimeout);
        // The slash at the end is passed on unchanged.
        QCOMPARE(rec.calls("opener").first().args, QStringList{mod.path() + '/'});
        // A name that begins with '-' is not read as an option.
        QVERIFY(shellExecute(nullptr, QStringLiteral("-readme.txt"), ShowMode::Hide));
        // The recorder keeps the earlier call, so the new one is the second.
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("opener").size(), 2, runTimeout);
        QCOMPARE(rec.calls("opener").at(1).args, QStringList{"./-readme.txt"});
        QCOMPARE(rec.calls("opener").at(1).cwd, canonical(mod.path()));
    }

    // A working directory whose name is not UTF-8: the batch file runs there, hidden or in a
    // terminal (which may start it elsewhere), though Qt hands no such name to a program.
    void runsInADirectoryNamedWithOtherBytes_data() {
        QTest::addColumn<int>("mode");
        QTest::addRow("hidden") << int(ShowMode::Hide);
        QTest::addRow("terminal") << int(ShowMode::ShowNormal);
    }
    void runsInADirectoryNamedWithOtherBytes() {
        QFETCH(int, mode);
        DesktopRecorder rec;
        ModDir mod;
        // "m\xE9ps", and a backslash that printf would read as an escape.
        const QByteArray folder = QFile::encodeName(mod.path()) + "/m\xe9ps\\n";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QByteArray script = folder + "/t.bat";
        const QByteArray out = folder + "/out";
        const QByteArray bytes = "echo ran> out\r\nnotepad out\r\n";
        const int fd = ::open(script.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        {
            CurrentDirGuard guard;
            QVERIFY(tarven::names::setCurrent(tarven::names::fromSystem(folder)));
            QVERIFY(shellExecute(nullptr, QStringLiteral("t.bat"), ShowMode(mode)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(rec.calls("editor").size(), 1, runTimeout);
        QByteArray ran(16, '\0');
        const int in = ::open(out.constData(), O_RDONLY);
        QVERIFY(in >= 0);
        ran.truncate(::read(in, ran.data(), size_t(ran.size())));
        ::close(in);
        QCOMPARE(ran, QByteArray("ran\n"));
        for (const QByteArray& file : {script, out})
            QVERIFY(::unlink(file.constData()) == 0);
        QVERIFY(::rmdir(folder.constData()) == 0);
    }

    void missingBatchFileStartsNothing() {
        ModDir mod;
        CurrentDirGuard guard;
        QDir::setCurrent(mod.path());
        // The result is false already at the call, so a launcher learns at once that the batch
        // file is not there.
        QVERIFY(!shellExecute(nullptr, QStringLiteral("none.bat"), ShowMode::Hide));
    }
};

TARVEN_TEST(CommandInterpreterTest);
#include "command_interpreter_test.moc"
