// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/program_search.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tarven::shell {

QString programWord(const QString& field) {
    const QString line = field.trimmed();
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        return close < 0 ? line.mid(1) : line.mid(1, close - 1);
    }
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\\s<>|&]")));
    return end < 0 ? line : line.left(end);
}

bool isRunnable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString findProgram(const QString& name, const QString& directory) {
    if (name.isEmpty())
        return {};
    const QString slashed = QString(name).replace(u'\\', u'/');
    const QString inDirectory = QDir(directory).absoluteFilePath(slashed);
    if (slashed.contains(u'/'))
        return isRunnable(inDirectory) ? QDir::cleanPath(inDirectory) : QString();
    if (isRunnable(inDirectory))
        return QDir::cleanPath(inDirectory);
#ifdef Q_OS_WIN
    for (const char* suffix : {".exe", ".com", ".bat", ".cmd"}) {
        if (isRunnable(inDirectory + QLatin1String(suffix)))
            return QDir::cleanPath(inDirectory + QLatin1String(suffix));
    }
#endif
    return QStandardPaths::findExecutable(slashed);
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

} // namespace tarven::shell
