// SPDX-License-Identifier: GPL-3.0-or-later
// The text files layer on POSIX systems: files read through their descriptor without waiting
// on a FIFO, stamps to the nanosecond with the file's identity, a replace that keeps the old
// file's owner, mode and attributes, and the write in place for a file with other links.
#include "platform/text/text_file.h"

#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/text/private_store.h"
#include "platform/text/text_file_parts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace tarven::text {

using parts::describe;
using parts::digestOf;
using parts::fail;
using parts::safetyPart;
using parts::safetyPrefix;

namespace {

// A file system may keep times to the second (or two, on FAT): a write within that span of a
// read can leave the time as it was.
constexpr qint64 timeGranularityNs = qint64(2) * 1000 * 1000 * 1000;

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 modifiedNsOf(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000 * 1000 * 1000 + st.st_mtim.tv_nsec;
}

FileStamp stampFrom(const struct stat& st, const QByteArray& bytes) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = modifiedNsOf(st);
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000 * 1000;
    stamp.timeInDoubt = stamp.modifiedNs + timeGranularityNs >= now;
    // Only a stamp in doubt is ever compared by its bytes.
    if (stamp.timeInDoubt)
        stamp.digest = digestOf(bytes);
    return stamp;
}

// Opens a regular file for reading, links followed. A FIFO is opened without waiting for a
// writer (O_NONBLOCK) and refused with any other file that is not regular, before a byte is
// read: a FIFO without a writer never ends, a device may never end.
int openRegular(const QString& path, struct stat& st) {
    const QByteArray name = names::toSystem(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail("Cannot open file", path, systemText(errno));
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        fail("Cannot open file", path, systemText(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail("Cannot open file", path,
             S_ISDIR(st.st_mode) ? systemText(EISDIR) : QStringLiteral("not a regular file"));
    }
    return fd;
}

// Reads from an open file to its end.
QByteArray readAll(int fd, qint64 sizeHint, const QString& path) {
    QByteArray bytes;
    bytes.resize(qsizetype(std::max<qint64>(sizeHint, 0)) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read", path, systemText(errno));
        }
        if (got == 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    return bytes;
}

bool writeAllAt(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// Makes a directory's new or renamed entries last through a crash of the system.
void syncDirectory(const QString& path) {
    const int fd = ::open(names::toSystem(QFileInfo(names::absolute(path)).path()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file in the same directory would not carry the old file's other names.
bool hasOtherLinks(const struct stat& st) {
    return st.st_nlink > 1;
}

// False when the user may not make a file in the directory of path (no write permission).
bool directoryTakesNewFiles(const QString& path) {
    const QByteArray folder = names::toSystem(QFileInfo(names::absolute(path)).path());
    return ::access(folder.constData(), W_OK | X_OK) == 0 || errno != EACCES;
}

// Gives the new file the old one's owner, group and exact mode bits. Root editing a user's file
// would otherwise leave it owned by root, and the user could no longer save it; a new file
// would get the mode of the process's mask, or gain the owner's write bit. False when the
// program may not give them (another user's file): the file must then be written in place.
bool takeOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((old.st_uid != now.st_uid || old.st_gid != now.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user and set-group bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Copies the ACL and the user extended attributes of the old file to the new one. False when
// one cannot be copied: the file is then written in place, which keeps them all.
bool copyAttributes(const QString& from, int fd) {
#ifdef Q_OS_LINUX
    const QByteArray source = names::toSystem(from);
    const ssize_t length = ::listxattr(source.constData(), nullptr, 0);
    if (length < 0)
        return errno == ENOTSUP;
    if (length == 0)
        return true;
    QByteArray names(qsizetype(length), '\0');
    const ssize_t got = ::listxattr(source.constData(), names.data(), size_t(names.size()));
    if (got < 0)
        return false;
    names.truncate(got);
    for (const QByteArray& name : names.split('\0')) {
        // Other name spaces belong to the system (security labels) or need privileges, and are
        // kept only by writing in place.
        const bool wanted = name.startsWith("user.") || name == "system.posix_acl_access";
        if (!wanted) {
            if (!name.isEmpty())
                return false;
            continue;
        }
        const ssize_t size = ::getxattr(source.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(qsizetype(size), '\0');
        const ssize_t read =
            ::getxattr(source.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read < 0 || ::fsetxattr(fd, name.constData(), value.constData(), size_t(read), 0) != 0)
            return false;
    }
    return true;
#else
    Q_UNUSED(from);
    Q_UNUSED(fd);
    return true;
#endif
}

void writeWhole(QFileDevice& file, const QByteArray& bytes, const QString& path) {
    // Straight to the descriptor (the device's own buffer stays empty), so that a failed write
    // reports the system's reason; the buffered device reports "Unknown error" for some.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::write(file.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            fail("Cannot write", path, systemText(errno));
        if (put == 0)
            fail("Cannot write", path, systemText(ENOSPC));
        done += put;
    }
    // Some file systems report a failed write only here.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail("Cannot write", path, systemText(errno));
}

// The copy goes to the user's private store (never beside the file, nor in the shared
// temporary directory, where any user may put a file of that name), whole on disk before it is
// named. Returns its name.
QString makeSafetyCopy(const QString& path, const QByteArray& old, const struct stat& st) {
    try {
        return writePrivateFile(safetyPart,
                                safetyPrefix(path, quint64(st.st_dev), quint64(st.st_ino)), old,
                                PrivateName::Unique);
    } catch (const TarvenError& error) {
        fail("Cannot write", path,
             QStringLiteral("no room for a safety copy: %1").arg(error.message()));
    }
}

// Writes a file through its own inode, for the files a new file cannot stand in for. The old
// text is first put in a safety copy, flushed to disk before the file is touched, so a crash at
// any instant leaves the old text there or the new text in the file; the copy goes only after
// the new text is on disk.
FileStamp replaceInPlace(const QString& path, const QByteArray& bytes) {
    struct stat st {};
    const int source = openRegular(path, st);
    const QByteArray old = readAll(source, qint64(st.st_size), path);
    ::close(source);

    const QString asideName = makeSafetyCopy(path, old, st);

    const int fd = ::open(names::toSystem(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat now {};
    if (fd < 0 || ::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        QFile::remove(asideName);
        fail("Cannot write", path,
             error ? systemText(error) : QStringLiteral("not a regular file"));
    }
    // The new text over the old, then the rest cut off: the file never stands empty.
    if (!writeAllAt(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const QString reason = systemText(errno);
        // Put the old text back through the same links; keep the copy if even that fails.
        const bool restored =
            writeAllAt(fd, old) && ::ftruncate(fd, off_t(old.size())) == 0 && ::fsync(fd) == 0;
        ::close(fd);
        if (!restored)
            throw TarvenError(QStringLiteral("Cannot write %1: %2; the old text is kept in %3")
                                  .arg(describe(path), reason, describe(asideName)));
        QFile::remove(asideName);
        fail("Cannot write", path, reason);
    }
    ::fstat(fd, &now);
    ::close(fd);
    QFile::remove(asideName);
    return stampFrom(now, bytes);
}

// Where a link leads, made absolute (one step, as QFileInfo::symLinkTarget takes it); the path
// itself when it is no link. Asked by the exact name: QFileInfo would look at another name for
// one with bytes that are not UTF-8.
QString linkTargetOr(const QString& path) {
    const QByteArray name = names::toSystem(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
    if (length <= 0)
        return path;
    target.truncate(length);
    const QString to = names::fromSystem(target);
    return QDir::cleanPath(
        to.startsWith(u'/') ? to : QFileInfo(names::absolute(path)).path() + u'/' + to);
}

} // namespace

bool changedOnDisk(const FileStamp& stamp, const QString& path) {
    struct stat st {};
    if (::stat(names::toSystem(path).constData(), &st) != 0)
        return stamp.exists;
    if (!stamp.exists || !S_ISREG(st.st_mode))
        return true;
    if (qint64(st.st_size) != stamp.size || modifiedNsOf(st) != stamp.modifiedNs ||
        quint64(st.st_dev) != stamp.device || quint64(st.st_ino) != stamp.inode)
        return true;
    if (!stamp.timeInDoubt)
        return false;
    // A file that cannot be read now cannot be told unchanged: the error goes to the caller,
    // which must then neither write over it nor take it as changed.
    struct stat again {};
    const int fd = openRegular(path, again);
    QByteArray bytes;
    try {
        bytes = readAll(fd, qint64(again.st_size), path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return digestOf(bytes) != stamp.digest;
}

QString keepSafetyCopy(const QString& path, const QByteArray& old) {
    struct stat st {};
    if (::stat(names::toSystem(path).constData(), &st) != 0)
        fail("Cannot write", path, systemText(errno));
    return makeSafetyCopy(path, old, st);
}

namespace parts {

QString safetyPrefixFor(const QString& path) {
    struct stat st {};
    if (::stat(names::toSystem(path).constData(), &st) != 0)
        return {};
    return safetyPrefix(path, quint64(st.st_dev), quint64(st.st_ino));
}

QByteArray readRegular(const QString& path, Limits limits, FileStamp& stamp) {
    struct stat st {};
    const int fd = openRegular(path, st);
    // Measured before reading, so a huge file is never read into memory.
    if (limits == Limits::Editable && qint64(st.st_size) > editableFileLimit) {
        ::close(fd);
        fail("Cannot load", path, QStringLiteral("the file is larger than 32 MiB"));
    }
    QByteArray bytes;
    try {
        bytes = readAll(fd, qint64(st.st_size), path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    stamp = stampFrom(st, bytes);
    return bytes;
}

// A regular file's bytes; throws TarvenError.
QByteArray bytesOf(const QString& path) {
    struct stat st {};
    const int fd = openRegular(path, st);
    try {
        QByteArray bytes = readAll(fd, qint64(st.st_size), path);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

struct Temporary::Data {
    QByteArray name;
    QFile file;
    QString reason;
    bool made = false;
    bool kept = false;
};

Temporary::Temporary(const QString& beside) : d_(std::make_unique<Data>()) {
    d_->name = names::toSystem(QFileInfo(names::absolute(beside)).path()) + "/.tarven-XXXXXX";
}

Temporary::~Temporary() {
    d_->file.close();
    if (d_->made && !d_->kept)
        ::unlink(d_->name.constData());
}

bool Temporary::open() {
    const int fd = ::mkostemp(d_->name.data(), O_CLOEXEC);
    if (fd < 0) {
        d_->reason = systemText(errno);
        return false;
    }
    d_->made = true;
    if (!d_->file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QFileDevice& Temporary::device() {
    return d_->file;
}

void Temporary::close() {
    d_->file.close();
}

bool Temporary::renameOver(const QString& path) {
    if (::rename(d_->name.constData(), names::toSystem(path).constData()) != 0) {
        d_->reason = systemText(errno);
        return false;
    }
    d_->kept = true;
    return true;
}

QString Temporary::errorString() const {
    return d_->reason.isEmpty() ? d_->file.errorString() : d_->reason;
}

FileStamp replace(const QString& requested, const QByteArray& bytes, NoNewFile noNewFile) {
    // A write past the file-size limit (ulimit -f) raises SIGXFSZ, which by default ends the
    // program and every unsaved text with it; ignored, the write fails with EFBIG like any other.
    static const bool ignored = [] {
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    }();
    Q_UNUSED(ignored);
    if (requested.isEmpty())
        throw TarvenError(QStringLiteral("Cannot create file: no file name"));
    refuseNameWithNul(requested);
    // A link keeps pointing at the file: the replace happens where the link leads.
    const QString path = linkTargetOr(requested);
    struct stat old {};
    const bool exists = ::stat(names::toSystem(path).constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        fail("Cannot create file", path, systemText(EISDIR));
    // A FIFO or a device (or a link to one) is not the user's text: replacing it with a
    // regular file would break what uses it.
    if (exists && !S_ISREG(old.st_mode))
        fail("Cannot create file", path, QStringLiteral("not a regular file"));
    // The replace never bypasses permissions: a file the user may not write fails as a
    // direct write would, although the directory would let a new file be renamed over it.
    if (exists && ::access(names::toSystem(path).constData(), W_OK) != 0)
        fail("Cannot create file", path, systemText(errno));
    if (exists && hasOtherLinks(old))
        return replaceInPlace(path, bytes);
    Replacement file(path);
    if (!file.open()) {
        // A directory that takes no new file still lets its writable files be written, as a
        // direct write would: refusing left the user unable to save a text there at all.
        if (noNewFile == NoNewFile::WriteInPlace && exists && !directoryTakesNewFiles(path))
            return replaceInPlace(path, bytes);
        fail("Cannot create file", path, file.errorString());
    }
    if (exists && (!takeOwnerAndMode(file.device().handle(), old) ||
                   !copyAttributes(path, file.device().handle()))) {
        file.cancel();
        return replaceInPlace(path, bytes);
    }
    try {
        writeWhole(file.device(), bytes, path);
    } catch (...) {
        file.cancel();
        throw;
    }
    if (!file.commit())
        fail("Cannot write", path, file.errorString());
    syncDirectory(path);
    struct stat now {};
    if (::stat(names::toSystem(path).constData(), &now) != 0)
        fail("Cannot write", path, systemText(errno));
    return stampFrom(now, bytes);
}

} // namespace parts

} // namespace tarven::text
