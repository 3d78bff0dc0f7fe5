// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/toolchain.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tarven::compile {

QString programWord(const QString& field) {
    const QString line = field.trimmed();
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        return close < 0 ? line.mid(1) : line.mid(1, close - 1);
    }
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\\s<>|&]")));
    return end < 0 ? line : line.left(end);
}

namespace {

bool runnable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString findProgram(const QString& name, const QString& directory) {
    if (name.isEmpty())
        return {};
    const QString slashed = QString(name).replace(u'\\', u'/');
    const QString inDirectory = QDir(directory).absoluteFilePath(slashed);
    if (slashed.contains(u'/'))
        return runnable(inDirectory) ? QDir::cleanPath(inDirectory) : QString();
    if (runnable(inDirectory))
        return QDir::cleanPath(inDirectory);
#ifdef Q_OS_WIN
    for (const char* suffix : {".exe", ".com", ".bat", ".cmd"}) {
        if (runnable(inDirectory + QLatin1String(suffix)))
            return QDir::cleanPath(inDirectory + QLatin1String(suffix));
    }
#endif
    return QStandardPaths::findExecutable(slashed);
}

QString findEngine(const QString& name, const QString& directory, const QString& games) {
    if (QString found = findProgram(name, directory); !found.isEmpty())
        return found;
#ifdef Q_OS_WIN
    Q_UNUSED(games);
    return {};
#else
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || games.isEmpty())
        return {};
    const QString inGames = QDir(games).filePath(name);
    return runnable(inGames) ? QDir::cleanPath(inGames) : QString();
#endif
}

bool mayAskVersion(const QString& name, const QString& path, const QString& workingDirectory) {
    if (path.isEmpty())
        return false;
    if (QDir::isAbsolutePath(QString(name).replace(u'\\', u'/')))
        return true;
    // Compared as the file system resolves them: a PATH entry "." or a link to the mod folder
    // finds a program of the mod too.
    const QString folder = QFileInfo(workingDirectory).canonicalFilePath();
    const QString found = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || found.isEmpty())
        return false;
    return !found.startsWith(folder == QLatin1String("/") ? folder : folder + u'/');
}

QString engineDirectory(const QString& quakepath, const QString& workingDirectory) {
    const QString path = QString(quakepath).trimmed().replace(u'\\', u'/');
    if (path.isEmpty())
        return workingDirectory;
    const QFileInfo info(QDir(workingDirectory).absoluteFilePath(path));
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : workingDirectory;
}

QString versionLine(const QString& output, const QString& program) {
    static const QRegularExpression dotted(QStringLiteral("\\d+\\.\\d+"));
    const QString name = QFileInfo(program).completeBaseName();
    for (const QStringView raw : QStringView(output).split(u'\n')) {
        QString line = raw.trimmed().toString();
        if (line.isEmpty())
            continue;
        if (line.contains(QLatin1String("version"), Qt::CaseInsensitive) ||
            dotted.match(line).hasMatch() ||
            (!name.isEmpty() && line.startsWith(name, Qt::CaseInsensitive)))
            return line;
    }
    return {};
}

} // namespace tarven::compile
