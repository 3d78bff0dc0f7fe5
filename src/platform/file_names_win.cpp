// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Windows keeps names as UTF-16, which Qt passes whole: every name is exact already.
namespace tarven::names {

QString fromSystem(QByteArrayView bytes) {
    return QFile::decodeName(bytes.toByteArray());
}

QByteArray toSystem(const QString& name) {
    return QFile::encodeName(name);
}

bool holdsRawBytes(const QString&) {
    return false;
}

QString shown(const QString& text) {
    return text;
}

bool openToRead(QFile& file, const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

bool exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool sizeAndTime(const QString& path, qint64& size, QDateTime& modified) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    size = info.size();
    modified = info.lastModified();
    return true;
}

QString currentPath() {
    return QDir::currentPath();
}

QString absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

bool setCurrent(const QString& path) {
    return QDir::setCurrent(path);
}

} // namespace tarven::names
