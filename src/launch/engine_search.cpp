// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/engine_search.h"

#include "platform/shell/program_search.h"

#include <QDir>
#include <QFileInfo>

namespace tarven::launch {

QString findEngine(const QString& name, const QString& directory, const QString& games) {
    if (QString found = shell::findProgram(name, directory); !found.isEmpty())
        return found;
#ifdef Q_OS_WIN
    Q_UNUSED(games);
    return {};
#else
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || games.isEmpty())
        return {};
    const QString inGames = QDir(games).filePath(name);
    return shell::isRunnable(inGames) ? QDir::cleanPath(inGames) : QString();
#endif
}

QString engineDirectory(const QString& quakepath, const QString& workingDirectory) {
    const QString path = QString(quakepath).trimmed().replace(u'\\', u'/');
    if (path.isEmpty())
        return workingDirectory;
    const QFileInfo info(QDir(workingDirectory).absoluteFilePath(path));
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : workingDirectory;
}

QString watchedLine(const QString& line, const QString& outputFile, const QString& endFile) {
    // A line break, not ";", ends the user's line: "engine &" followed by ";" is no command.
    return QStringLiteral("{ %1\n} 2>&1 | tee '%2'\n: > '%3'").arg(line, outputFile, endFile);
}

} // namespace tarven::launch
