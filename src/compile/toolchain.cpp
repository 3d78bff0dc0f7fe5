// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/toolchain.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tarven::compile {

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
