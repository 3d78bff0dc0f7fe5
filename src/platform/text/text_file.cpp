// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_file.h"

#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/text/private_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace tarven::text {

namespace {

// Windows-1252 0x80..0x9F; the unassigned ones keep their own value (C1 controls).
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeOne(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

QString describe(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const char* what, const QString& path, const QString& reason) {
    throw TarvenError(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), describe(path), reason));
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// A file system may keep times to the second (or two, on FAT): a write within that span of a
// read can leave the time as it was.
constexpr qint64 timeGranularityNs = qint64(2) * 1000 * 1000 * 1000;

constexpr int nameMax = 255;

// A safety copy is named by the full path and the identity (device and inode) of the file it
// was made for, then by the file's name (cut so the whole stays within the system's limit), so
// that a copy made for mod A's b.qc is never taken for mod B's.
const QString safetyInfix = QStringLiteral(".safety-");
const QString safetyPart = QStringLiteral("safety");

QString safetyPrefix(const QString& path, quint64 device, quint64 inode) {
    const QFileInfo info(path);
    // QFileInfo would resolve another name for one with bytes that are not UTF-8.
    const QString canonical = names::holdsRawBytes(path) ? QString() : info.canonicalFilePath();
    const QString key = QStringLiteral("%1-%2-%3.")
                            .arg(pathKey(canonical.isEmpty() ? names::absolute(path) : canonical))
                            .arg(device)
                            .arg(inode);
    const int reserved = int(names::toSystem(key).size() + safetyInfix.size() + 6);
    // The copy's own name as the lists show the file's: what Qt reads whole.
    return key + fitFileName(names::shown(info.fileName()), reserved) + safetyInfix;
}

#ifdef Q_OS_UNIX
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
    stamp.digest = digestOf(bytes);
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000 * 1000;
    stamp.timeInDoubt = stamp.modifiedNs + timeGranularityNs >= now;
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
#endif

void writeWhole(QFileDevice& file, const QByteArray& bytes, const QString& path) {
#ifdef Q_OS_UNIX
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
#else
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        fail("Cannot write", path, file.errorString());
#endif
}

#ifdef Q_OS_UNIX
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
#endif

#ifdef Q_OS_UNIX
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
#endif

} // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    // Latin-1 is the code page but for 0x80..0x9F; Qt's Latin-1 decoder is vectorised, so
    // decode with it and mend those few characters after.
    QString out = QString::fromLatin1(bytes);
    QChar* dst = out.data();
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const char16_t c = dst[i].unicode();
        if (c >= 0x80 && c < 0xA0)
            dst[i] = QChar(high[c - 0x80]);
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const QChar* src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = encodeOne(src[i].unicode());
    return out;
}

QString normalizeLineBreaks(const QString& text) {
    if (!text.contains(u'\r'))
        return text;
    QString out(text.size(), Qt::Uninitialized);
    const QChar* src = text.constData();
    const QChar* const end = src + text.size();
    QChar* dst = out.data();
    while (src != end) {
        const QChar c = *src++;
        if (c == u'\r') {
            *dst++ = u'\n';
            if (src != end && *src == u'\n')
                ++src;
        } else {
            *dst++ = c;
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

QString separatorsToLineBreaks(QString text) {
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

qsizetype longestLine(const QString& text) {
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

LineBreak dominantLineBreak(const QByteArray& bytes) {
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    for (; p != end; ++p) {
        if (*p == '\n') {
            ++lf;
        } else if (*p == '\r') {
            if (p + 1 != end && p[1] == '\n') {
                ++crlf;
                ++p;
            } else {
                ++cr;
            }
        }
    }
    if (crlf >= lf && crlf >= cr)
        return LineBreak::CrLf;
    return lf >= cr ? LineBreak::Lf : LineBreak::Cr;
}

QByteArray toFileBytes(const QString& text, LineBreak lineBreak) {
    // One pass: each line break of the text (CR LF, CR or LF) becomes the file's break.
    const char* const brk = lineBreak == LineBreak::CrLf ? "\r\n"
                            : lineBreak == LineBreak::Lf ? "\n"
                                                         : "\r";
    const qsizetype brkSize = lineBreak == LineBreak::CrLf ? 2 : 1;
    QByteArray out(text.size() * brkSize + brkSize, Qt::Uninitialized);
    char* dst = out.data();
    const QChar* src = text.constData();
    const QChar* const end = src + text.size();
    bool atLineStart = true;
    while (src != end) {
        const char16_t c = (src++)->unicode();
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && src != end && src->unicode() == u'\n')
                ++src;
            for (qsizetype i = 0; i < brkSize; ++i)
                *dst++ = brk[i];
            atLineStart = true;
        } else {
            *dst++ = encodeOne(c);
            atLineStart = false;
        }
    }
    if (!atLineStart)
        for (qsizetype i = 0; i < brkSize; ++i)
            *dst++ = brk[i];
    out.truncate(dst - out.constData());
    return out;
}

bool changedOnDisk(const FileStamp& stamp, const QString& path) {
#ifdef Q_OS_UNIX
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
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp.exists;
    QFile file(path);
    if (!stamp.exists || !file.open(QIODevice::ReadOnly))
        return true;
    return file.size() != stamp.size || digestOf(file.readAll()) != stamp.digest;
#endif
}

LoadedFile loadTextFile(const QString& path, Limits limits) {
    if (path.isEmpty())
        throw TarvenError(QStringLiteral("Cannot open file: no file is selected"));
    LoadedFile loaded;
    QByteArray bytes;
#ifdef Q_OS_UNIX
    struct stat st {};
    const int fd = openRegular(path, st);
    // Measured before reading, so a huge file is never read into memory.
    if (limits == Limits::Editable && qint64(st.st_size) > editableFileLimit) {
        ::close(fd);
        fail("Cannot load", path, QStringLiteral("the file is larger than 32 MiB"));
    }
    try {
        bytes = readAll(fd, qint64(st.st_size), path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    loaded.stamp = stampFrom(st, bytes);
#else
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        fail("Cannot open file", path, file.errorString());
    if (limits == Limits::Editable && file.size() > editableFileLimit)
        fail("Cannot load", path, QStringLiteral("the file is larger than 32 MiB"));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail("Cannot read", path, file.errorString());
    loaded.stamp.exists = true;
    loaded.stamp.size = bytes.size();
    loaded.stamp.digest = digestOf(bytes);
    loaded.stamp.timeInDoubt = true;
#endif
    if (limits == Limits::Editable) {
        if (qint64(bytes.size()) > editableFileLimit)
            fail("Cannot load", path, QStringLiteral("the file is larger than 32 MiB"));
        // A binary file: a save would damage it by rewriting its line ends.
        if (bytes.contains('\0'))
            fail("Cannot load", path, QStringLiteral("the file is not text (it holds NUL bytes)"));
    }
    loaded.lineBreak = dominantLineBreak(bytes);
    loaded.text = normalizeLineBreaks(decodeWindows1252(bytes));
    if (limits == Limits::Editable && longestLine(loaded.text) > editableLineLimit)
        fail("Cannot load", path, QStringLiteral("a line is longer than 65536 characters"));
    loaded.safetyCopies = safetyCopiesOf(path);
    return loaded;
}

QString readTextFile(const QString& path) {
    return loadTextFile(path).text;
}

SafetyCopies settleSafetyCopies(const QString& path) {
    SafetyCopies copies;
    QByteArray bytes;
    bool read = false;
    try {
#ifdef Q_OS_UNIX
        bytes = bytesOf(path);
        read = true;
#else
        QFile source(path);
        read = source.open(QIODevice::ReadOnly);
        bytes = source.readAll();
        read = read && source.error() == QFileDevice::NoError;
#endif
    } catch (const TarvenError&) {
    }
    for (const QString& copy : safetyCopiesOf(path)) {
        try {
            // A copy the file still holds whole keeps nothing the file lacks.
            if (read && bytes.startsWith(readPrivateFile(copy)) && QFile::remove(copy)) {
                copies.removed << copy;
                continue;
            }
        } catch (const TarvenError&) {
        }
        copies.kept << copy;
    }
    return copies;
}

QString keepSafetyCopy(const QString& path, const QByteArray& old) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(names::toSystem(path).constData(), &st) != 0)
        fail("Cannot write", path, systemText(errno));
    return makeSafetyCopy(path, old, st);
#else
    return writePrivateFile(safetyPart, safetyPrefix(path, 0, 0), old, PrivateName::Unique);
#endif
}

QStringList safetyCopiesOf(const QString& path) {
    QStringList found;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (path.isEmpty() || ::stat(names::toSystem(path).constData(), &st) != 0)
        return found;
    const QString prefix = safetyPrefix(path, quint64(st.st_dev), quint64(st.st_ino));
#else
    if (path.isEmpty())
        return found;
    const QString prefix = safetyPrefix(path, 0, 0);
#endif
    for (const QString& copy : privateEntries(safetyPart, prefix))
        if (whyNotPrivate(copy).isEmpty())
            found << copy;
    return found;
}

void refuseNameWithNul(const QString& path) {
    if (path.contains(QChar(0)))
        throw TarvenError(QStringLiteral("Cannot create file %1: the name holds a NUL character")
                              .arg(describe(path).replace(QChar(0), u'?')));
}

namespace {

enum class NoNewFile { Refuse, WriteInPlace };

// Where a link leads, made absolute (one step, as QFileInfo::symLinkTarget takes it); the path
// itself when it is no link. Asked by the exact name: QFileInfo would look at another name for
// one with bytes that are not UTF-8.
QString linkTargetOr(const QString& path) {
#ifdef Q_OS_UNIX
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
#else
    const QFileInfo asked(path);
    return asked.isSymLink() ? asked.symLinkTarget() : path;
#endif
}

// The new file that replaces an old one: QSaveFile, or, for a name so long that QSaveFile's
// temporary name (the name and a suffix of 7) would pass the system's limit of 255 bytes, a
// temporary file under a short name renamed over the old one in the same way.
class Replacement {
public:
    explicit Replacement(const QString& path) : path_(path) {
        const QByteArray name = names::toSystem(QFileInfo(path).fileName());
        // QSaveFile names the file to Qt, which reads a name with bytes that are not UTF-8 as
        // another name: such a file is replaced by its bytes, as a long name is.
        // So is a file named relative to a current directory of such a name: QSaveFile makes the
        // name absolute through QDir::currentPath.
        if (name.size() + 7 > nameMax || names::holdsRawBytes(names::absolute(path))) {
            temporary_ = std::make_unique<Temporary>(path);
        } else {
            saving_ = std::make_unique<QSaveFile>(path);
            saving_->setDirectWriteFallback(false);
        }
    }
    bool open() { return saving_ ? saving_->open(QIODevice::WriteOnly) : temporary_->open(); }
    QFileDevice& device() {
        return saving_ ? static_cast<QFileDevice&>(*saving_) : temporary_->device();
    }
    void cancel() {
        if (saving_)
            saving_->cancelWriting();
        else
            temporary_->close(); // removed with the object
    }
    // False with the reason in errorString.
    bool commit() {
        if (saving_)
            return saving_->commit();
#ifdef Q_OS_UNIX
        temporary_->close();
        if (::rename(temporary_->name().constData(), names::toSystem(path_).constData()) != 0) {
            reason_ = systemText(errno);
            return false;
        }
        temporary_->keep();
        return true;
#else
        return temporary_->device().rename(path_);
#endif
    }
    QString errorString() const {
        return !reason_.isEmpty() ? reason_
               : saving_          ? saving_->errorString()
                                  : temporary_->errorString();
    }

private:
#ifdef Q_OS_UNIX
    // A temporary file beside the one it replaces, made by the folder's bytes (mkostemp, mode
    // 0600 as QTemporaryFile's): QTemporaryFile names the folder to Qt, which cannot name one
    // that is not UTF-8. Removed unless kept.
    class Temporary {
    public:
        explicit Temporary(const QString& beside)
            : name_(names::toSystem(QFileInfo(names::absolute(beside)).path()) +
                    "/.tarven-XXXXXX") {}
        ~Temporary() {
            file_.close();
            if (made_ && !kept_)
                ::unlink(name_.constData());
        }
        Temporary(const Temporary&) = delete;
        Temporary& operator=(const Temporary&) = delete;
        bool open() {
            const int fd = ::mkostemp(name_.data(), O_CLOEXEC);
            if (fd < 0) {
                reason_ = systemText(errno);
                return false;
            }
            made_ = true;
            if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return false;
            }
            return true;
        }
        QFileDevice& device() { return file_; }
        void close() { file_.close(); }
        const QByteArray& name() const { return name_; }
        void keep() { kept_ = true; }
        QString errorString() const { return reason_.isEmpty() ? file_.errorString() : reason_; }

    private:
        QByteArray name_;
        QFile file_;
        QString reason_;
        bool made_ = false;
        bool kept_ = false;
    };
#else
    // Names are UTF-16 there, which Qt passes whole.
    class Temporary {
    public:
        explicit Temporary(const QString& beside)
            : file_(QFileInfo(beside).absoluteDir().filePath(QStringLiteral(".tarven-XXXXXX"))) {}
        bool open() { return file_.open(); }
        QTemporaryFile& device() { return file_; }
        void close() { file_.close(); }
        QString errorString() const { return file_.errorString(); }

    private:
        QTemporaryFile file_;
    };
#endif
    QString path_;
    std::unique_ptr<QSaveFile> saving_;
    std::unique_ptr<Temporary> temporary_;
    QString reason_;
};

FileStamp replace(const QString& requested, const QByteArray& bytes, NoNewFile noNewFile) {
#ifdef Q_OS_UNIX
    // A write past the file-size limit (ulimit -f) raises SIGXFSZ, which by default ends the
    // program and every unsaved text with it; ignored, the write fails with EFBIG like any other.
    static const bool ignored = [] {
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    }();
    Q_UNUSED(ignored);
#endif
    if (requested.isEmpty())
        throw TarvenError(QStringLiteral("Cannot create file: no file name"));
    refuseNameWithNul(requested);
    // A link keeps pointing at the file: the replace happens where the link leads.
    const QString path = linkTargetOr(requested);
#ifdef Q_OS_UNIX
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
#else
    const QFileInfo info(path);
    const bool exists = info.exists();
    if (info.isDir())
        fail("Cannot create file", path, QStringLiteral("it is a directory"));
    if (exists && !info.isWritable())
        fail("Cannot create file", path, QStringLiteral("permission denied"));
#endif
    Replacement file(path);
    if (!file.open()) {
#ifdef Q_OS_UNIX
        // A directory that takes no new file still lets its writable files be written, as a
        // direct write would: refusing left the user unable to save a text there at all.
        if (noNewFile == NoNewFile::WriteInPlace && exists && !directoryTakesNewFiles(path))
            return replaceInPlace(path, bytes);
#else
        Q_UNUSED(noNewFile);
#endif
        fail("Cannot create file", path, file.errorString());
    }
#ifdef Q_OS_UNIX
    if (exists && (!takeOwnerAndMode(file.device().handle(), old) ||
                   !copyAttributes(path, file.device().handle()))) {
        file.cancel();
        return replaceInPlace(path, bytes);
    }
#endif
    try {
        writeWhole(file.device(), bytes, path);
    } catch (...) {
        file.cancel();
        throw;
    }
    if (!file.commit())
        fail("Cannot write", path, file.errorString());
#ifdef Q_OS_UNIX
    syncDirectory(path);
    struct stat now {};
    if (::stat(names::toSystem(path).constData(), &now) != 0)
        fail("Cannot write", path, systemText(errno));
    return stampFrom(now, bytes);
#else
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.digest = digestOf(bytes);
    stamp.timeInDoubt = true;
    return stamp;
#endif
}

} // namespace

FileStamp replaceFile(const QString& path, const QByteArray& bytes) {
    return replace(path, bytes, NoNewFile::Refuse);
}

FileStamp writeTextFile(const QString& path, const QString& text, LineBreak lineBreak) {
    return replace(path, toFileBytes(text, lineBreak), NoNewFile::WriteInPlace);
}

} // namespace tarven::text
