// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace tarven::paths {

namespace {
bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

qsizetype lastSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return i;
    // The callers add 1, so -1 becomes 0: the whole path is the name and the folder is empty.
    return -1;
}
} // namespace

QString nativeDirectory(const QString& directory) {
    QString clean = QDir::cleanPath(QDir(directory).absolutePath());
    QString native = QDir::toNativeSeparators(clean);
#ifdef Q_OS_WIN
    // A bare "d:" would mean the drive's current directory, not its root.
    if (native.size() == 2 && native.at(1) == u':')
        native += u'\\';
#endif
    return native;
}

QString joinSelected(const QString& directory, const QString& name) {
    if (name.isEmpty())
        return {};
    const QChar sep = QDir::separator();
    if (directory.endsWith(sep))
        return directory + name;
    return directory + sep + name;
}

QString fileNamePart(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

QString folderPart(const QString& path) {
    return path.left(lastSeparator(path) + 1);
}

bool sameFileName(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace tarven::paths
