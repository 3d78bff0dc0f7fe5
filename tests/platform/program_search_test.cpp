// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program a script's line names as the command interpreter does: the line's folder
// first, then the search path; a file that may not run is no program.
#include "platform/shell/program_search.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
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
};

TARVEN_TEST(ProgramSearchTest);
#include "program_search_test.moc"
