// SPDX-License-Identifier: GPL-3.0-or-later
// The text files layer on Windows: files read and written through Qt's files, stamps by size
// and digest (the time is always in doubt), safety copies named by the path alone.
#include "platform/text/text_file.h"

#include "platform/error.h"
#include "platform/text/private_store.h"
#include "platform/text/text_file_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tarven::text {

using parts::digestOf;
using parts::fail;
using parts::safetyPart;
using parts::safetyPrefix;

namespace {

void writeWhole(QFileDevice& file, const QByteArray& bytes, const QString& path) {
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        fail("Cannot write", path, file.errorString());
}

// Where a link leads (one step, as QFileInfo::symLinkTarget takes it); the path itself when it
// is no link.
QString linkTargetOr(const QString& path) {
    const QFileInfo asked(path);
    return asked.isSymLink() ? asked.symLinkTarget() : path;
}

} // namespace

bool changedOnDisk(const FileStamp& stamp, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return stamp.exists;
    QFile file(path);
    if (!stamp.exists || !file.open(QIODevice::ReadOnly))
        return true;
    return file.size() != stamp.size || digestOf(file.readAll()) != stamp.digest;
}

QString keepSafetyCopy(const QString& path, const QByteArray& old) {
    return writePrivateFile(safetyPart, safetyPrefix(path, 0, 0), old, PrivateName::Unique);
}

namespace parts {

QString safetyPrefixFor(const QString& path) {
    return safetyPrefix(path, 0, 0);
}

QByteArray readRegular(const QString& path, Limits limits, FileStamp& stamp) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        fail("Cannot open file", path, file.errorString());
    if (limits == Limits::Editable && file.size() > editableFileLimit)
        fail("Cannot load", path, QStringLiteral("the file is larger than 32 MiB"));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail("Cannot read", path, file.errorString());
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.digest = digestOf(bytes);
    stamp.timeInDoubt = true;
    return bytes;
}

// A regular file's bytes; throws TarvenError.
QByteArray bytesOf(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        fail("Cannot open file", path, source.errorString());
    QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        fail("Cannot read", path, source.errorString());
    return bytes;
}

struct Temporary::Data {
    explicit Data(const QString& beside)
        : file(QFileInfo(beside).absoluteDir().filePath(QStringLiteral(".tarven-XXXXXX"))) {}
    QTemporaryFile file;
};

Temporary::Temporary(const QString& beside) : d_(std::make_unique<Data>(beside)) {
}

Temporary::~Temporary() = default;

bool Temporary::open() {
    return d_->file.open();
}

QFileDevice& Temporary::device() {
    return d_->file;
}

void Temporary::close() {
    d_->file.close();
}

bool Temporary::renameOver(const QString& path) {
    return d_->file.rename(path);
}

QString Temporary::errorString() const {
    return d_->file.errorString();
}

FileStamp replace(const QString& requested, const QByteArray& bytes, NoNewFile noNewFile) {
    // No file is written in place here: a directory that takes no new file refuses the write.
    Q_UNUSED(noNewFile);
    if (requested.isEmpty())
        throw TarvenError(QStringLiteral("Cannot create file: no file name"));
    refuseNameWithNul(requested);
    // A link keeps pointing at the file: the replace happens where the link leads.
    const QString path = linkTargetOr(requested);
    const QFileInfo info(path);
    const bool exists = info.exists();
    if (info.isDir())
        fail("Cannot create file", path, QStringLiteral("it is a directory"));
    if (exists && !info.isWritable())
        fail("Cannot create file", path, QStringLiteral("permission denied"));
    Replacement file(path);
    if (!file.open())
        fail("Cannot create file", path, file.errorString());
    try {
        writeWhole(file.device(), bytes, path);
    } catch (...) {
        file.cancel();
        throw;
    }
    if (!file.commit())
        fail("Cannot write", path, file.errorString());
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.digest = digestOf(bytes);
    stamp.timeInDoubt = true;
    return stamp;
}

} // namespace parts

} // namespace tarven::text
