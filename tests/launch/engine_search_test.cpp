// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game script finds the engine: the folder the line runs in, the search path, and
// Debian's games folder last.
#include "launch/engine_search.h"
#include "platform/shell/program_search.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace tarven::launch;
using tarven::test::ModDir;

class EngineSearchTest : public QObject {
    Q_OBJECT
private slots:
    // Debian's engines are in /usr/games, which a desktop session's search path may lack.
    void enginesAreLookedForInTheGamesFolder() {
#ifdef Q_OS_WIN
        QSKIP("Windows has no games folder of its own");
#endif
        ModDir mod;
        ModDir games;
        const QString engine = games.write(QStringLiteral("tarven-test-engine"), "#!/bin/sh\n");
        QFile::setPermissions(engine, QFile::permissions(engine) | QFile::ExeOwner);
        const QString in = QDir::fromNativeSeparators(games.path());
        QCOMPARE(findEngine(QStringLiteral("tarven-test-engine"), mod.path(), in),
                 QDir::fromNativeSeparators(engine));
        QCOMPARE(tarven::shell::findProgram(QStringLiteral("tarven-test-engine"), mod.path()),
                 QString());
        // A name with a folder is the user's path, not a name to look for.
        QCOMPARE(findEngine(QStringLiteral("x/tarven-test-engine"), mod.path(), in), QString());
        QCOMPARE(findEngine(QStringLiteral("sh"), mod.path(), in),
                 QStandardPaths::findExecutable(QStringLiteral("sh")));
        QCOMPARE(gamesDirectory, QStringLiteral("/usr/games"));
    }

    // The script changes to quakepath first; a quakepath that is no folder leaves the line in
    // the working directory.
    void runsInQuakepathWhenItIsAFolder() {
        ModDir mod;
        QDir(mod.path()).mkdir(QStringLiteral("quake"));
        QCOMPARE(engineDirectory(QStringLiteral("quake"), mod.path()),
                 QDir::fromNativeSeparators(mod.filePath("quake")));
        QCOMPARE(engineDirectory(QStringLiteral("d:\\quake"), mod.path()), mod.path());
    }
};

TARVEN_TEST(EngineSearchTest);
#include "engine_search_test.moc"
