// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line opens: the path a user or a file manager names, resolved without the
// window, and the built program itself answering and starting as a terminal user sees it.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "app/start_target.h"
#include "workspace/recovery.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tarven;
using namespace tarven::test;

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // The first column is the input, the other three are the expected result. Paths are written
    // relative to the mod directory because its real place is known only when a row runs.
    void namedPathResolves_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("directory"); // relative to the mod directory
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::addRow("nothing named: where it was started") << ""
                                                             << "."
                                                             << ""
                                                             << "";
        QTest::addRow("directory") << "src"
                                   << "src"
                                   << ""
                                   << "";
        QTest::addRow("directory with a trailing slash") << "src/"
                                                         << "src"
                                                         << ""
                                                         << "";
        QTest::addRow("file: its directory and the file") << "src/weapons.qc"
                                                          << "src"
                                                          << "src/weapons.qc"
                                                          << "";
        // The expected file has the detour folded away: src/../src/progs.src must come back as
        // src/progs.src below the mod directory.
        QTest::addRow("file reached through ..") << "src/../src/progs.src"
                                                 << "src"
                                                 << "src/progs.src"
                                                 << "";
        // The @ is replaced by the mod directory's path before the call, which makes the name
        // absolute.
        QTest::addRow("absolute file") << "@/src/weapons.qc"
                                       << "src"
                                       << "src/weapons.qc"
                                       << "";
        // On an error both paths must be empty, and the message repeats the name as it was given,
        // not made absolute.
        QTest::addRow("missing path") << "src/nothere.qc"
                                      << ""
                                      << ""
                                      << "no such file or directory: src/nothere.qc";
    }
    void namedPathResolves() {
        QFETCH(QString, named);
        QFETCH(QString, directory);
        QFETCH(QString, file);
        QFETCH(QString, error);
        ModDir mod;
        // These two files also bring src into being; src/nothere.qc is left out on purpose for the
        // missing path row.
        mod.write(QStringLiteral("src/weapons.qc"), "void() w = {};\r\n");
        mod.write(QStringLiteral("src/progs.src"), "../progs.dat\r\n");
        named.replace(QStringLiteral("@"), mod.path());
        // The start directory is passed in, so the test process need not change its own current
        // directory.
        const StartTarget target = resolveStartTarget(named, mod.path());
        // The expected message is written with '/'; its only slashes are in the path, so
        // converting the whole text is enough.
        QCOMPARE(target.error, QDir::toNativeSeparators(error));
        QCOMPARE(target.directory, inMod(mod, directory));
        QCOMPARE(target.file, inMod(mod, file));
    }

    // --version and --help answer where no display can be opened.
    void answersOnATerminalWithoutADisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::addRow("--version") << "--version"
                                   << "tarven " TARVEN_VERSION "\n";
        QTest::addRow("-v") << "-v"
                            << "tarven " TARVEN_VERSION "\n";
        QTest::addRow("--help names the path") << "--help"
                                               << "[path]";
        QTest::addRow("--help names the language server") << "--help"
                                                          << "--lsp";
    }
    void answersOnATerminalWithoutADisplay() {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const Run run = runProgram({option}, env);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(expected), qPrintable(run.out));
    }

    // The program started on a path shows its window in the named directory, with a named file
    // in the editor; a path that is not there ends it with the reason.
    void startsOnTheNamedPath_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("edited");
        QTest::addRow("file") << "mymod/src/weapons.qc"
                              << "mymod/src"
                              << "mymod/src/weapons.qc";
        QTest::addRow("directory") << "mymod/src"
                                   << "mymod/src"
                                   << "";
        QTest::addRow("nothing: the current directory") << ""
                                                        << "."
                                                        << "";
    }
    void startsOnTheNamedPath() {
        QFETCH(QString, named);
        QFETCH(QString, directory);
        QFETCH(QString, edited);
        ModDir mod;
        mod.write(QStringLiteral("mymod/src/weapons.qc"), "void() w =\r\n{\r\n};\r\n");
        // With this option the program is expected to end by itself; otherwise runProgram would
        // wait out its time limit and kill it.
        QStringList args{QStringLiteral("--exit-when-shown")};
        // An empty string in the list would reach the program as an empty argument, which is not
        // the same as no argument.
        if (!named.isEmpty())
            args << named;
        const Run run = runProgram(args, offscreen(), mod.path());
        QCOMPARE(run.exitCode, 0);
        // Compared whole, so any extra line on standard output fails the test. The file row
        // expects mymod/src in the title and mymod/src/weapons.qc after "edit: "; the other rows
        // expect nothing after "edit: ". Passing both values to one arg() call keeps a %2 inside
        // the first path from being replaced.
        QCOMPARE(run.out, QStringLiteral("shown: :: T A R V E N :: - %1\nedit: %2\n")
                              .arg(QDir::toNativeSeparators(inMod(mod, directory)),
                                   QDir::toNativeSeparators(inMod(mod, edited))));
    }

    void aMissingPathEndsWithTheReason() {
        ModDir mod;
        const Run run = runProgram({QStringLiteral("--exit-when-shown"), QStringLiteral("gone.qc")},
                                   offscreen(), mod.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains("tarven: no such file or directory: gone.qc"),
                 qPrintable(run.err));
    }

#ifdef Q_OS_UNIX
    // The window's place is written as the program ends, and read at its next start.
    void theWindowPlaceIsKeptAsTheProgramEnds() {
        ModDir mod;
        const QString conf = configHome() + QStringLiteral("/tarven/tarven.conf");
        QFile::remove(conf);
        Run run = runProgram({QStringLiteral("--exit-when-shown")}, offscreen(), mod.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(readBytes(conf).contains("geometry="), readBytes(conf).constData());
        run = runProgram({QStringLiteral("--exit-when-shown")}, offscreen(), mod.path());
        QCOMPARE(run.exitCode, 0);
    }
#endif

#ifdef Q_OS_LINUX
    // SIGTERM, SIGHUP (its terminal closed) and SIGINT (Ctrl+C) end the program, also while its
    // start asks about a text an earlier run left: no question is left waiting for an answer,
    // and the left-over text stays for a later start.
    void signalsEndTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("leftOver");
        for (const auto& [name, signal] :
             {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}}) {
            QTest::addRow("%s", name) << signal << false;
            QTest::addRow("%s, a text left over", name) << signal << true;
        }
    }
    void signalsEndTheProgram() {
        QFETCH(int, signal);
        QFETCH(bool, leftOver);
        ModDir mod;
        const QString a = mod.write(QStringLiteral("a.qc"), "void() main =\r\n{\r\n};\r\n");
        QString copy;
        if (leftOver) {
            // What a run killed with unsaved text leaves, in the store the program reads.
            workspace::RecoverySession ended;
            ended.keep(workspace::RecoveryKind::Editor, a, mod.path(),
                       QStringLiteral("void() main =\n{\n\tkept();\n};\n"));
            ended.setKeepOnExit(true);
            copy = ended.copyPathOf(workspace::RecoveryKind::Editor);
        }
        QProcessEnvironment env = offscreen();
        env.insert(QStringLiteral("XDG_DATA_HOME"), qEnvironmentVariable("XDG_DATA_HOME"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(mod.path());
        program.start(builtProgram(QStringLiteral(TARVEN_PROGRAM)), {});
        QVERIFY(program.waitForStarted(30000));
        const qint64 pid = program.processId();
        // Only once its handlers are in place: before, the signal's default would end it.
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(pid, signal), 30000);
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QVERIFY2(program.waitForFinished(30000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(readBytes(a), QByteArray("void() main =\r\n{\r\n};\r\n"));
        if (leftOver) {
            QVERIFY(QFileInfo::exists(copy));
            QFile::remove(copy);
        }
    }
#endif

private:
#ifdef Q_OS_LINUX
    // The process has a handler of its own for the signal (its SigCgt mask in /proc).
    static bool catchesSignal(qint64 pid, int signal) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }
#endif

    // A path of the mod directory, as the program names it; empty stays empty.
    static QString inMod(const ModDir& mod, const QString& relative) {
        // cleanPath folds the "." of a row into the mod directory itself, without a trailing "/.".
        return relative.isEmpty() ? QString() : QDir::cleanPath(mod.filePath(relative));
    }

    struct Run {
        // Stays -1 when the program did not start or did not end, so no check for 0 or 2 can pass
        // by accident.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The program keeps its settings in a folder of the test's own, never the user's.
    static QString configHome() {
        static QTemporaryDir home;
        return home.path();
    }

    static QProcessEnvironment offscreen() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        return env;
    }

    static Run runProgram(const QStringList& args, const QProcessEnvironment& env,
                          const QString& workingDirectory = QString()) {
        QProcess program;
        program.setProcessEnvironment(env);
        if (!workingDirectory.isEmpty())
            program.setWorkingDirectory(workingDirectory);
        program.start(builtProgram(QStringLiteral(TARVEN_PROGRAM)), args);
        Run run;
        // Waits up to 60 seconds and collects the output meanwhile, so a full pipe cannot block
        // the program. False also means that it never started; kill() then has nothing to do.
        if (!program.waitForFinished(60000)) {
            program.kill();
            // Lets the killed process end before the QProcess is destroyed.
            program.waitForFinished();
            run.err = QStringLiteral("did not end");
            return run;
        }
        // After a crash exitCode() means nothing, so -1 takes its place.
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        // Windows ends the lines of a text stream with CR LF.
        run.out = QString::fromUtf8(program.readAllStandardOutput())
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        run.err = QString::fromUtf8(program.readAllStandardError())
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return run;
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is defined in a .cpp file.
TARVEN_TEST(CommandLineTest);
#include "command_line_test.moc"
