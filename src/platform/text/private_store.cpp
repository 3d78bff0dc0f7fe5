// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/private_store.h"

#include "platform/error.h"
#include "platform/file_names.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarven::text {

namespace {

constexpr int nameMax = 255;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QStringList places() {
    QStringList out;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        out << QDir(data).filePath(QStringLiteral("tarven"));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        out << QDir(runtime).filePath(QStringLiteral("tarven"));
#ifdef Q_OS_UNIX
    out << QDir(QDir::tempPath()).filePath(QStringLiteral("tarven-%1").arg(::geteuid()));
#else
    out << QDir(QDir::tempPath()).filePath(QStringLiteral("tarven"));
#endif
    out.removeDuplicates();
    return out;
}

#ifdef Q_OS_UNIX
QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Empty when path is a directory of this user that no other user may enter (one of this user's
// with looser bits is closed first); else why not. A missing one is made when create is set.
QString whyNotPrivateDirectory(const QString& path, bool create) {
    const QByteArray name = QFile::encodeName(path);
    if (create && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return systemText(errno);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return systemText(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a directory").arg(shown(path));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(shown(path));
    if ((st.st_mode & 077) != 0) {
        // Opened without following a link, so the mode set is this directory's.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const bool closed = fd >= 0 && ::fchmod(fd, 0700) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!closed)
            return QStringLiteral("%1 is open to other users").arg(shown(path));
    }
    return {};
}

QString whyNotPrivateFile(const struct stat& st, const QString& path) {
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a link").arg(shown(path));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(shown(path));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(shown(path));
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users").arg(shown(path));
    return {};
}

void syncDirectory(const QString& directory) {
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

// 0 when renamed, else the error; EEXIST when the name is taken.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A new link fails where the name is taken; a crash before the unlink leaves the temporary
    // name beside the copy, never a copy under its name half written.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

QString randomPart() {
    return QUuid::createUuid().toString(QUuid::Id128).left(6);
}

// Writes the bytes under a hidden temporary name, on disk before anything else, then gives
// them their name. Returns the path.
QString writeInto(const QString& directory, const QString& name, const QByteArray& bytes,
                  PrivateName naming) {
    const QDir dir(directory);
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = dir.filePath(QStringLiteral(".tmp-") + randomPart());
        fd = ::open(QFile::encodeName(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            throw TarvenError(systemText(errno));
    }
    if (fd < 0)
        throw TarvenError(systemText(EEXIST));
    const QByteArray from = QFile::encodeName(temporary);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(from.constData());
        throw TarvenError(systemText(error));
    }
    ::close(fd);
    QString target;
    if (naming == PrivateName::Replace) {
        target = dir.filePath(name);
        if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            ::unlink(from.constData());
            throw TarvenError(systemText(error));
        }
    } else {
        // Fails where the name is taken: no other copy is ever replaced.
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            target = dir.filePath(name + randomPart());
            error = renameWithoutReplacing(from, QFile::encodeName(target));
        }
        if (error != 0)
            ::unlink(from.constData());
        if (error != 0)
            throw TarvenError(systemText(error));
    }
    syncDirectory(directory);
    return target;
}
#endif

} // namespace

QStringList privateDirectories(const QString& part) {
    QStringList out;
    for (const QString& place : places()) {
        const QString directory = QDir(place).filePath(part);
#ifdef Q_OS_UNIX
        if (whyNotPrivateDirectory(place, false).isEmpty() &&
            whyNotPrivateDirectory(directory, false).isEmpty())
            out << directory;
#else
        if (QFileInfo(directory).isDir())
            out << directory;
#endif
    }
    return out;
}

QString writePrivateFile(const QString& part, const QString& name, const QByteArray& bytes,
                         PrivateName naming) {
    QString first;
    for (const QString& place : places()) {
        const QString directory = QDir(place).filePath(part);
        QString why;
#ifdef Q_OS_UNIX
        // The data place's parents are ordinary directories of the user's home.
        if (place == places().constFirst())
            QDir().mkpath(QFileInfo(place).absolutePath());
        why = whyNotPrivateDirectory(place, true);
        if (why.isEmpty())
            why = whyNotPrivateDirectory(directory, true);
        if (why.isEmpty()) {
            try {
                return writeInto(directory, name, bytes, naming);
            } catch (const TarvenError& error) {
                why = error.message();
            }
        }
#else
        if (QDir().mkpath(directory)) {
            const QString target = QDir(directory).filePath(
                naming == PrivateName::Unique
                    ? name + QUuid::createUuid().toString(QUuid::Id128).left(6)
                    : name);
            QSaveFile file(target);
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                file.commit())
                return target;
            why = file.errorString();
        } else {
            why = QStringLiteral("cannot make %1").arg(shown(directory));
        }
#endif
        if (first.isEmpty())
            first = why;
    }
    throw TarvenError(QStringLiteral("no private place for a copy: %1").arg(first));
}

QString whyNotPrivate(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return systemText(errno);
    return whyNotPrivateFile(st, path);
#else
    return QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()
               ? QString()
               : QStringLiteral("%1 is not a regular file").arg(shown(path));
#endif
}

QByteArray readPrivateFile(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw TarvenError(
            QStringLiteral("Cannot open file %1: %2").arg(shown(path), systemText(errno)));
    struct stat st {};
    QString why = ::fstat(fd, &st) == 0 ? whyNotPrivateFile(st, path) : systemText(errno);
    QByteArray bytes;
    if (why.isEmpty()) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype used = 0;
        for (;;) {
            if (used == bytes.size())
                bytes.resize(bytes.size() * 2 + 4096);
            const ssize_t got = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                why = systemText(errno);
                break;
            }
            if (got == 0)
                break;
            used += got;
        }
        bytes.truncate(used);
    }
    ::close(fd);
    if (!why.isEmpty())
        throw TarvenError(QStringLiteral("Cannot read %1: %2").arg(shown(path), why));
    return bytes;
#else
    if (const QString why = whyNotPrivate(path); !why.isEmpty())
        throw TarvenError(QStringLiteral("Cannot read %1: %2").arg(shown(path), why));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TarvenError(
            QStringLiteral("Cannot read %1: %2").arg(shown(path), file.errorString()));
    return file.readAll();
#endif
}

QStringList privateEntries(const QString& part, const QString& prefix) {
    QStringList found;
    for (const QString& directory : privateDirectories(part)) {
        const QDir dir(directory);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith(prefix))
                found << dir.filePath(name);
    }
    return found;
}

QString fitFileName(const QString& name, int reserved) {
    QString base = name;
    while (!base.isEmpty() && QFile::encodeName(base).size() + reserved > nameMax) {
        base.chop(1);
        // Never half a surrogate pair.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base;
}

QString pathKey(const QString& path) {
    // The exact bytes: Qt's reading of a name that is not UTF-8 is another file's name too.
    const QByteArray bytes = names::toSystem(names::absolute(path));
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace tarven::text
