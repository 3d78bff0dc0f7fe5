// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program a script's line names as the command interpreter does: the line's folder
// first, then the search path; a file that may not run is no program.
#include "platform/shell/program_search.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven::shell;
using tarven::test::ModDir;

class ProgramSearchTest : public QObject {
    Q_OBJECT
private slots:
    void findsProgramsAsTheInterpreterDoes() {
        ModDir mod;
#ifdef Q_OS_WIN
        // The interpreter runs a name without its suffix as a program, a script or a batch
        // file; a file without such a suffix is no program there.
        const QString local = mod.write(QStringLiteral("fastqcc.bat"), "@echo off\r\n");
#else
        const QString local = mod.write(QStringLiteral("fastqcc"), "#!/bin/sh\n");
        QFile::setPermissions(local, QFile::permissions(local) | QFile::ExeOwner);
#endif
        mod.write(QStringLiteral("notrun"), "#!/bin/sh\n");
        QCOMPARE(findProgram(QStringLiteral("fastqcc"), mod.path()),
                 QDir::fromNativeSeparators(local));
        QCOMPARE(findProgram(QStringLiteral("notrun"), mod.path()), QString());
        QCOMPARE(findProgram(QStringLiteral("sh"), mod.path()),
                 QStandardPaths::findExecutable(QStringLiteral("sh")));
        QCOMPARE(findProgram(QStringLiteral("no-such-program-here"), mod.path()), QString());
        QCOMPARE(programWord(QStringLiteral("  tq145 -window")), QStringLiteral("tq145"));
        QCOMPARE(programWord(QStringLiteral("\"my quake\" -x")), QStringLiteral("my quake"));
    }

    // The tool check runs nothing of the mod folder: a mod unpacked from an archive must not run
    // its "fastqcc" when the editor only opens it.
    void versionIsAskedOnlyOutsideTheModFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found"); // relative to the mod, or absolute
        QTest::addColumn<bool>("asked");
        QTest::addRow("bare name found in the mod") << "fastqcc"
                                                    << "fastqcc" << false;
        QTest::addRow("relative name") << "./fastqcc"
                                       << "fastqcc" << false;
        QTest::addRow("in a folder of the mod") << "bin/qcc"
                                                << "bin/qcc" << false;
        QTest::addRow("named by its full path") << "{mod}/fastqcc"
                                                << "fastqcc" << true;
        // A program every machine has on PATH: wine's has no sh.
#ifdef Q_OS_WIN
        QTest::addRow("found on PATH") << "cmd"
                                       << "{cmd}" << true;
#else
        QTest::addRow("found on PATH") << "sh"
                                       << "{sh}" << true;
#endif
        QTest::addRow("not found") << "nothing"
                                   << "" << false;
    }
    void versionIsAskedOnlyOutsideTheModFolder() {
#ifdef Q_OS_WIN
        QSKIP("its programs are shell scripts, reached through symbolic links");
#endif
        QFETCH(QString, name);
        QFETCH(QString, found);
        QFETCH(bool, asked);
        ModDir mod;
        QDir(mod.path()).mkdir(QStringLiteral("bin"));
        for (const char* program : {"fastqcc", "bin/qcc"}) {
            const QString path = mod.write(QString::fromLatin1(program), "#!/bin/sh\n");
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        }
        const QString root = QDir::fromNativeSeparators(mod.path());
        name.replace(QStringLiteral("{mod}"), root);
        for (const char* onPath : {"sh", "cmd"})
            found.replace(QStringLiteral("{%1}").arg(QLatin1String(onPath)),
                          QStandardPaths::findExecutable(QLatin1String(onPath)));
        const QString path =
            found.isEmpty() || QDir::isAbsolutePath(found) ? found : root + u'/' + found;
        QCOMPARE(mayAskVersion(name, path, mod.path()), asked);
        // Reached through a link to the mod folder it is the same folder.
        QTemporaryDir other;
        const QString linked = other.filePath(QStringLiteral("mod"));
        QVERIFY(QFile::link(root, linked));
        if (!found.isEmpty() && !QDir::isAbsolutePath(found))
            QCOMPARE(mayAskVersion(name, linked + u'/' + found, mod.path()), asked);
    }
};

TARVEN_TEST(ProgramSearchTest);
#include "program_search_test.moc"
