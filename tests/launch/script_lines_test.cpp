// SPDX-License-Identifier: GPL-3.0-or-later
// The launch scripts' lines and the drive part, free of the window.
#include "launch/script_lines.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarven::launch;

class ScriptLinesTest : public QObject {
    Q_OBJECT
private slots:
    void drivePartOfPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::addRow("letter and folder") << "d:\\quake"
                                           << "d:";
        QTest::addRow("letter alone") << "c:"
                                      << "c:";
        QTest::addRow("drive root") << "d:\\"
                                    << "d:";
        QTest::addRow("relative") << "quake"
                                  << "";
        QTest::addRow("empty") << ""
                               << "";
        // Without the colon a single letter is a relative name, so it yields no drive.
        QTest::addRow("one character") << "d"
                                       << "";
        QTest::addRow("linux absolute") << "/usr/games"
                                        << "";
        // For a network path the server and share together stand where the drive letter would; the
        // folder after them is cut off.
        QTest::addRow("share and folder") << "\\\\server\\games\\quake"
                                          << "\\\\server\\games";
        QTest::addRow("share alone") << "\\\\server\\games"
                                     << "\\\\server\\games";
        QTest::addRow("share with backslash") << "\\\\server\\games\\"
                                              << "\\\\server\\games";
        QTest::addRow("server alone") << "\\\\server"
                                      << "\\\\server";
        // With no share name after it, the closing backslash is dropped and the server alone
        // remains.
        QTest::addRow("server with backslash") << "\\\\server\\"
                                               << "\\\\server";
        // One leading backslash names neither a drive nor a server, so the result is empty, as for
        // a relative path.
        QTest::addRow("single backslash") << "\\quake"
                                          << "";
    }
    void drivePartOfPath() {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        QCOMPARE(drivePart(path), drive);
    }

    void scriptBytesEndEveryLineInCrLf_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // The blank after the second "log" belongs to the line and must survive; only CR LF is
        // added, after the last line too.
        QTest::addRow("qcc") << qccScript() << QByteArray("fastqcc > log\r\nnotepad log \r\n");
        // An empty line still gets its CR LF, and the empty arguments leave the blanks before them
        // in place, as in "cd ".
        QTest::addRow("empty first line")
            << goquakeScript({"tq", "m", "", ""}) << QByteArray("\r\ncd \r\ntq -game m \r\n");
        // U+00F3 becomes byte F3 and U+20AC becomes byte 80. The expected literal is split after
        // \xf3 because the next letter, d, would otherwise be read as a third hex digit.
        QTest::addRow("windows-1252")
            << QStringList{QStringLiteral("notepad \"/m\u00f3d/\u20ac.qc\"")}
            << QByteArray("notepad \"/m\xf3"
                          "d/\x80.qc\"\r\n");
        // A file in the root folder: one separator after the root, and its folder is the root.
        QTest::addRow("drive root")
            << gonotepadScript(tarven::paths::joinSelected("/", "readme.txt"))
            << QByteArray("notepad \"/readme.txt\"\r\n");
    }
    void scriptBytesEndEveryLineInCrLf() {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(scriptBytes(lines), bytes);
    }

    void rootFolderIsTheRoot() {
        QCOMPARE(tarven::paths::folderPart(tarven::paths::joinSelected("/", "readme.txt")),
                 QStringLiteral("/"));
    }

    // What a quoted path in a script line can carry: anything the interpreter gives back whole.
    void quotedPathsTheScriptCanCarry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("carried");
        QTest::addRow("plain") << "/m/weapons.qc" << true;
        QTest::addRow("blanks and separators") << "/m/a b&c;$(x)>y.qc" << true;
        QTest::addRow("quotes") << "/m/\"a\"b.qc" << true;
        QTest::addRow("trailing blank") << "/m/a.qc " << true;
        QTest::addRow("none selected") << "" << true;
        // The line feed would end the quoted path and let the interpreter read the rest as a line
        // of its own.
        QTest::addRow("line feed") << "/m/x\nid > INJECTED\n.qc" << false;
        QTest::addRow("carriage return") << "/m/x\rid.qc" << false;
        QTest::addRow("tab") << "/m/x\ty.qc" << false;
    }
    void quotedPathsTheScriptCanCarry() {
        QFETCH(QString, path);
        QFETCH(bool, carried);
        for (const QString& script : {gonotepadBatch, goshellBatch}) {
            if (carried) {
                // Returning is the pass here: an exception leaving this call fails the row.
                checkQuotedPath(script, path);
            } else {
                QVERIFY_THROWS_EXCEPTION(tarven::TarvenError, checkQuotedPath(script, path));
            }
        }
    }

    // A mod unpacked from an archive may carry "qcc.bat -> ../../.profile": the script, and the
    // compiler's report that the interpreter writes, replace the link with a file of their own,
    // and the file the link named keeps its bytes.
    void linkInAnOwnFilesPlaceIsReplaced_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        for (const QString& name : {qccBatch, goqccBatch, goquakeBatch, gocmdBatch, gonotepadBatch,
                                    goshellBatch, compileLog, commanderLog}) {
            QTest::addRow("%s, symbolic link", qPrintable(name)) << name << "symbolic";
            QTest::addRow("%s, dangling link", qPrintable(name)) << name << "dangling";
            QTest::addRow("%s, hard link", qPrintable(name)) << name << "hard";
        }
    }
    void linkInAnOwnFilesPlaceIsReplaced() {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QTemporaryDir outside;
        QTemporaryDir mod;
        const QString profile = outside.filePath(".profile");
        {
            QFile file(profile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("export KEPT=1\n");
        }
        const QByteArray at = QFile::encodeName(mod.filePath(name));
        if (link == "symbolic")
            QCOMPARE(::symlink(QFile::encodeName(profile).constData(), at.constData()), 0);
        else if (link == "dangling")
            QCOMPARE(
                ::symlink(QFile::encodeName(outside.filePath("never")).constData(), at.constData()),
                0);
        else
            QCOMPARE(::link(QFile::encodeName(profile).constData(), at.constData()), 0);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(mod.path()));
        try {
            if (name == compileLog || name == commanderLog)
                claimOwnFile(name);
            else
                writeScript(name, qccScript());
        } catch (const tarven::TarvenError& e) {
            QDir::setCurrent(before);
            QFAIL(qPrintable(e.message()));
        }
        QDir::setCurrent(before);
        QFile kept(profile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("export KEPT=1\n"));
        QVERIFY(!QFileInfo::exists(outside.filePath("never")));
        const QFileInfo own(mod.filePath(name));
        QVERIFY(!own.isSymLink());
        if (name != compileLog && name != commanderLog) {
            QVERIFY(own.isFile());
            QFile script(own.filePath());
            QVERIFY(script.open(QIODevice::ReadOnly));
            QCOMPARE(script.readAll(), scriptBytes(qccScript()));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(own.filePath()).constData(), &st), 0);
            QCOMPARE(st.st_nlink, nlink_t(1));
        }
    }

    // A FIFO (or a directory) under an own name is no file the program made: refused with the
    // reason, nothing waits on it.
    void ownNameThatIsNoFileIsRefused() {
        QTemporaryDir mod;
        QCOMPARE(::mkfifo(QFile::encodeName(mod.filePath(qccBatch)).constData(), 0600), 0);
        QVERIFY(QDir(mod.path()).mkdir(compileLog));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(mod.path()));
        QString scriptError;
        QString logError;
        try {
            writeScript(qccBatch, qccScript());
        } catch (const tarven::TarvenError& e) {
            scriptError = e.message();
        }
        try {
            claimOwnFile(compileLog);
        } catch (const tarven::TarvenError& e) {
            logError = e.message();
        }
        QDir::setCurrent(before);
        QVERIFY2(scriptError.contains("qcc.bat"), qPrintable(scriptError));
        QCOMPARE(
            logError,
            QStringLiteral("Cannot write log: it is not a regular file; remove it or rename it"));
    }

    void lineBreaksInAnyLineAreRefused() {
        QVERIFY_THROWS_EXCEPTION(
            tarven::TarvenError,
            writeScript(QStringLiteral("never.bat"), {QStringLiteral("dir\nrm -rf x")}));
        // The refusal has to come before the file is created, so nothing may be left in the
        // working directory.
        QVERIFY(!QFileInfo::exists(QStringLiteral("never.bat")));
    }
};

TARVEN_TEST(ScriptLinesTest);
#include "script_lines_test.moc"
