// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a compiler's report: the message lines of each compiler in use (the fteqcc lines were
// written by Debian's fteqcc 3343 on broken code), the order of the list, the result line, and
// finding the files the messages name.
#include "compile/compile_report.h"
#include "compile/diagnostics.h"
#include "compile/follow_plan.h"
#include "compile/toolchain.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>

using namespace tarven::compile;
using tarven::shell::BatchStep;
using tarven::test::ModDir;
using Kind = Diagnostic::Kind;

Q_DECLARE_METATYPE(Diagnostic::Kind)

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void readsEachCompilersLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isMessage");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lineNo");
        QTest::addColumn<int>("column");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, const char* line, const char* file, int lineNo, int column,
                      Kind kind, const char* text) {
            QTest::addRow("%s", name) << QString::fromUtf8(line) << true << QString::fromUtf8(file)
                                      << lineNo << column << kind << QString::fromUtf8(text);
        };
        auto none = [](const char* name, const char* line) {
            QTest::addRow("%s", name) << QString::fromUtf8(line) << false << QString() << 0 << 0
                                      << Kind::Info << QString();
        };
        // fteqcc 3343 (Debian 12), as it wrote them
        row("fteqcc error", "sub/world.qc:6: error: Unknown value \"y\".", "sub/world.qc", 6, 0,
            Kind::Error, "error: Unknown value \"y\".");
        row("fteqcc expected", "sub/world.qc:6: error: expected ;, found self", "sub/world.qc", 6,
            0, Kind::Error, "error: expected ;, found self");
        row("fteqcc parm",
            "sub/world.qc:7: error: type mismatch on parm 1 - (float should be string)",
            "sub/world.qc", 7, 0, Kind::Error,
            "error: type mismatch on parm 1 - (float should be string)");
        row("fteqcc warning", "sub/world.qc:8: warning: Assignment in conditional", "sub/world.qc",
            8, 0, Kind::Warning, "warning: Assignment in conditional");
        row("fteqcc return",
            "sub/world.qc:11: warning: noreturn: not all control paths return a value",
            "sub/world.qc", 11, 0, Kind::Warning,
            "warning: noreturn: not all control paths return a value");
        row("fteqcc defined here", "defs.qc:5:    dprint  is defined here", "defs.qc", 5, 0,
            Kind::Info, "dprint  is defined here");
        none("fteqcc scope", "in function main (line 1),");
        none("fteqcc global scope", "at global scope,");
        row("fteqcc remark", "Warning: progs CRC not recognised from quake nor clones", "", 0, 0,
            Kind::Info, "Warning: progs CRC not recognised from quake nor clones");
        none("fteqcc summary", "Error in sub/world.qc on line 10");
        none("fteqcc source", "Source file: progs.src");
        none("fteqcc output", "outputfile: ../progs.dat");
        none("fteqcc statistics", "   112 strofs (of 1000000)");
        none("fteqcc count", "6 warnings");
        // fteqcc of today: a code after the word, unplaced warnings, Visual Studio style
        row("fteqcc new warning", "weapons.qc:120: warning F302: Unused variable: 'x'",
            "weapons.qc", 120, 0, Kind::Warning, "warning F302: Unused variable: 'x'");
        row("fteqcc werror", "weapons.qc:9: werror F302: Unused variable: 'x'", "weapons.qc", 9, 0,
            Kind::Error, "werror F302: Unused variable: 'x'");
        row("fteqcc msvc style", "src\\weapons.qc(33) : error: Unknown value \"q\".",
            "src\\weapons.qc", 33, 0, Kind::Error, "error: Unknown value \"q\".");
        row("fteqcc unplaced", ":: warning F208: compiler option 'foo' not known", "", 0, 0,
            Kind::Warning, "warning F208: compiler option 'foo' not known");
        row("fteqcc colours", "\x1b[33mworld.qc:4: \x1b[31merror\x1b[0m: expected ;", "world.qc", 4,
            0, Kind::Error, "error: expected ;");
        none("fteqcc macro place", "defs.qc:40:");
        // gmqcc: line and column, a flag name after a warning
        row("gmqcc error", "progs/items.qc:210:5: error: unexpected token: `}`", "progs/items.qc",
            210, 5, Kind::Error, "error: unexpected token: `}`");
        row("gmqcc warning", "defs.qc:12:7: warning: unused variable: `x` [-Wunused-variable]",
            "defs.qc", 12, 7, Kind::Warning, "warning: unused variable: `x` [-Wunused-variable]");
        row("gmqcc Werror", "defs.qc:3:1: Werror: unused variable: `y` [-Wunused-variable]",
            "defs.qc", 3, 1, Kind::Error, "Werror: unused variable: `y` [-Wunused-variable]");
        // classic qcc and frikqcc
        row("frikqcc paren error", "client.qc(412) : error: \"respawn\" is not a type", "client.qc",
            412, 0, Kind::Error, "error: \"respawn\" is not a type");
        row("frikqcc paren warning", "ai.qc(57) : warning C207: Unreferenced local variable z",
            "ai.qc", 57, 0, Kind::Warning, "warning C207: Unreferenced local variable z");
        row("frikqcc colon warning", "ai.qc:57: warning C207: Unreferenced local variable z",
            "ai.qc", 57, 0, Kind::Warning, "warning C207: Unreferenced local variable z");
        row("frikqcc unplaced", "warning C213: 12 functions without bodies", "", 0, 0,
            Kind::Warning, "warning C213: 12 functions without bodies");
        row("hcc untagged", "plats.qc(88) : type mismatch for =", "plats.qc", 88, 0, Kind::Error,
            "type mismatch for =");
        row("hcc warning", "plats.qc(88) : warning : local unused", "plats.qc", 88, 0,
            Kind::Warning, "warning : local unused");
        row("id qcc", "world.qc:12:expected ;, found }", "world.qc", 12, 0, Kind::Error,
            "expected ;, found }");
        row("windows drive", "d:\\quake\\src\\world.qc:12: error: bad", "d:\\quake\\src\\world.qc",
            12, 0, Kind::Error, "error: bad");
        row("crlf report", "world.qc:3: warning: x\r", "world.qc", 3, 0, Kind::Warning,
            "warning: x");
        // what the interpreter says about a missing compiler is no message of the code
        none("dash not found", "/bin/sh: 1: fastqcc: not found");
        none("bash not found", "sh: line 1: fastqcc: command not found");
        row("shell refused", "/bin/sh: 1: fastqcc: Permission denied", "", 0, 0, Kind::Error,
            "fastqcc: Permission denied");
    }
    void readsEachCompilersLines() {
        QFETCH(QString, line);
        QFETCH(bool, isMessage);
        const std::optional<Diagnostic> d = parseDiagnosticLine(line);
        QCOMPARE(d.has_value(), isMessage);
        if (!isMessage)
            return;
        QFETCH(QString, file);
        QFETCH(int, lineNo);
        QFETCH(int, column);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QCOMPARE(d->file, file);
        QCOMPARE(d->line, lineNo);
        QCOMPARE(d->column, column);
        QCOMPARE(d->kind, kind);
        QCOMPARE(d->text, text);
    }

    // A whole report of fteqcc 3343: the errors come first, each message once, and the banner's
    // own message is listed when no place is named.
    void listsErrorsFirstOnce() {
        const QString report = QStringLiteral("Source file: progs.src\n"
                                              "outputfile: ../progs.dat\n"
                                              "compiling defs.qc\n"
                                              "compiling sub/world.qc\n"
                                              "in function main (line 1),\n"
                                              "sub/world.qc:5: warning: Expected punctuation\n"
                                              "sub/world.qc:5: warning: Expected punctuation\n"
                                              "sub/world.qc:6: error: expected ;, found self\n"
                                              "defs.qc:5:    dprint  is defined here\n"
                                              "sub/world.qc:9: warning: Assignment in conditional\n"
                                              "compiling foo.qc\n"
                                              "\n"
                                              "************ ERROR ************\n"
                                              "Couldn't open file foo.qc\n"
                                              "Error in sub/world.qc on line 16\n");
        const QList<Diagnostic> list = parseReport(report);
        QStringList seen;
        for (const Diagnostic& d : list)
            seen << QStringLiteral("%1:%2 %3").arg(d.file).arg(d.line).arg(d.text);
        QCOMPARE(seen, (QStringList{"sub/world.qc:6 error: expected ;, found self",
                                    ":0 Couldn't open file foo.qc",
                                    "sub/world.qc:5 warning: Expected punctuation",
                                    "sub/world.qc:9 warning: Assignment in conditional",
                                    "defs.qc:5 dprint  is defined here"}));
        QCOMPARE(parseReport(QStringLiteral("************ ERROR ************\n"
                                            "Errors have occured\n"))
                     .size(),
                 0);
    }

    void namesTheMissingProgram_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("program");
        QTest::addRow("dash") << "/bin/sh: 1: fastqcc: not found\n"
                              << "fastqcc";
        QTest::addRow("bash") << "sh: line 1: frikqcc: command not found\n"
                              << "frikqcc";
        QTest::addRow("bash -c") << "/bin/bash: gmqcc: command not found"
                                 << "gmqcc";
        QTest::addRow("cmd") << "'fastqcc' is not recognized as an internal or external "
                                "command,\r\noperable program or batch file.\r\n"
                             << "fastqcc";
        QTest::addRow("wine's cmd") << "Can't recognize 'no-such-qcc -O2 ' as an internal or "
                                       "external command, or batch script.\r\n"
                                    << "no-such-qcc";
        QTest::addRow("compiled") << "Compile Complete\n0 warnings\n"
                                  << "";
    }
    void namesTheMissingProgram() {
        QFETCH(QString, report);
        QFETCH(QString, program);
        QCOMPARE(programNotFound(report), program);
    }

    // dash's answer when a directory of the search path may not be read.
    void namesTheRefusedProgram() {
        QCOMPARE(programRefused(QStringLiteral("/bin/sh: 1: fastqcc: Permission denied\n")),
                 QStringLiteral("fastqcc"));
        QCOMPARE(programNotFound(QStringLiteral("/bin/sh: 1: fastqcc: Permission denied\n")),
                 QString());
    }

    void resultLineInTheUsersWords_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("summary");
        QTest::addRow("written") << "" << true << 0 << 6
                                 << "compiled: progs.dat written, 6 warnings";
        QTest::addRow("failed") << "" << false << 2 << 3
                                << "2 errors, 3 warnings: progs.dat not written";
        // Counts of one in the singular.
        QTest::addRow("one error, one warning")
            << "" << false << 1 << 1 << "1 error, 1 warning: progs.dat not written";
        QTest::addRow("written, one warning")
            << "" << true << 0 << 1 << "compiled: progs.dat written, 1 warning";
        QTest::addRow("no errors, not written")
            << "" << false << 0 << 0 << "0 errors, 0 warnings: progs.dat not written";
        QTest::addRow("missing") << "fastqcc" << false << 0 << 0
                                 << "the compiler 'fastqcc' was not found";
    }
    void resultLineInTheUsersWords() {
        QFETCH(QString, missing);
        QFETCH(bool, written);
        QFETCH(int, errors);
        QFETCH(int, warnings);
        QFETCH(QString, summary);
        QCOMPARE(compileSummary({missing, written, errors, warnings}), summary);
    }

    // The rerelease names builtins "#0:ex_name"; compilers before 2021 stop at the colon.
    void builtinNamedByName_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("named");
        QTest::addRow("rerelease") << "void(string s) ex_localsound = #0:ex_localsound;" << true;
        QTest::addRow("blanks") << "float(float a) ex_bitshift = # 0 : ex_bitshift;" << true;
        QTest::addRow("numbered") << "void(entity e) remove = #15;" << false;
        QTest::addRow("in a comment") << "void() f = #1; // not #0:ex_x" << false;
        QTest::addRow("no builtin") << "float x = 0;" << false;
    }
    void builtinNamedByName() {
        QFETCH(QString, line);
        QFETCH(bool, named);
        QCOMPARE(namesBuiltinByName(line), named);
    }

    void readsTheProjectList() {
        const ProjectList list = readProjectList(QStringLiteral(
            "../progs.dat   // the output\n\n#pragma target fte\ndefs.qc\nsub\\world.qc  "
            "misc.qc\n// old.qc\n"));
        QCOMPARE(list.output, QStringLiteral("../progs.dat"));
        QCOMPARE(list.sources, (QStringList{"defs.qc", "sub\\world.qc", "misc.qc"}));
        QCOMPARE(readProjectList(QString()).output, QStringLiteral("progs.dat"));
    }

    // The output file counts as written only when it changed: a failed compile leaves the old
    // progs.dat, which must not read as success.
    void writtenOnlyWhenTheOutputChanged() {
        ModDir mod;
        const QString path = mod.filePath(QStringLiteral("progs.dat"));
        const FileStamp none = stampOf(path);
        QVERIFY(!none.exists);
        mod.write(QStringLiteral("progs.dat"), "old");
        const FileStamp old = stampOf(path);
        QVERIFY(writtenBetween(none, old));
        QVERIFY(!writtenBetween(old, stampOf(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("newer bytes");
        file.close();
        QVERIFY(writtenBetween(old, stampOf(path)));
        QFile::remove(path);
        QVERIFY(!writtenBetween(old, stampOf(path)));
    }

    void findsTheNamedFiles_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("found");
        QTest::addRow("as listed") << "defs.qc"
                                   << "defs.qc";
        QTest::addRow("subdirectory") << "sub/world.qc"
                                      << "sub/world.qc";
        QTest::addRow("backslashes") << "sub\\world.qc"
                                     << "sub/world.qc";
        QTest::addRow("other case") << "SUB/World.QC"
                                    << "sub/world.qc";
        QTest::addRow("name alone, listed") << "world.qc"
                                            << "sub/world.qc";
        QTest::addRow("name alone, not listed") << "extra.qc"
                                                << "deep/er/extra.qc";
        QTest::addRow("relative to a subdirectory") << "er/extra.qc"
                                                    << "deep/er/extra.qc";
        QTest::addRow("missing") << "gone.qc"
                                 << "gone.qc";
    }
    void findsTheNamedFiles() {
        QFETCH(QString, named);
        QFETCH(QString, found);
        ModDir mod;
        mod.write(QStringLiteral("progs.src"), "progs.dat\ndefs.qc\nsub\\World.qc\n");
        mod.write(QStringLiteral("defs.qc"), "");
        mod.write(QStringLiteral("sub/world.qc"), "");
        mod.write(QStringLiteral("deep/er/extra.qc"), "");
        const SourceLocator locator(mod.path(),
                                    readProjectList(QString::fromLatin1(mod.read("progs.src"))));
        // The locator answers in Qt's separators; the follower makes them native for the list.
        QCOMPARE(locator.locate(named), QDir::fromNativeSeparators(mod.filePath(found)));
    }

    // The script's bytes stay; what runs sends the error stream into the report and leaves the
    // text editor out, since the report shows in the window.
    void followsTheScriptWithItsErrorStream() {
        const FollowPlan plan = followPlan("fastqcc > log\r\nnotepad log \r\n");
        QCOMPARE(plan.report, QStringLiteral("log"));
        QCOMPARE(plan.compiler, QStringLiteral("fastqcc"));
        QCOMPARE(plan.steps, (QList<BatchStep>{{BatchStep::Run, "fastqcc > log 2>&1"}}));
        const FollowPlan page = followPlan("frikqcc -O2 > log\r\nnotepad log \r\n");
        QCOMPARE(page.compiler, QStringLiteral("frikqcc"));
        QCOMPARE(withErrorStream(QStringLiteral("qcc > log 2> err")),
                 QStringLiteral("qcc > log 2> err"));
        QCOMPARE(withErrorStream(QStringLiteral("echo \"a>b\"")), QStringLiteral("echo \"a>b\""));
        QCOMPARE(redirectTarget(QStringLiteral("qcc >> \"my log\"")), QStringLiteral("my log"));
    }

    void findsTheVersionLine() {
        QCOMPARE(versionLine(QStringLiteral("\nGMQCC 0.3.6 Built Jan 1\n"), "gmqcc"),
                 QStringLiteral("GMQCC 0.3.6 Built Jan 1"));
        QCOMPARE(versionLine(QStringLiteral("FTEQCC: Dec 21 2023\n"), "/usr/bin/fteqcc"),
                 QStringLiteral("FTEQCC: Dec 21 2023"));
        QCOMPARE(versionLine(QStringLiteral("Source file: progs.src\n\n************ ERROR "
                                            "************\nCouldn't open file progs.src\n"),
                             "fteqcc"),
                 QString());
    }
};

TARVEN_TEST(ReportTest);
#include "report_test.moc"
