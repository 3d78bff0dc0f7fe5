// SPDX-License-Identifier: GPL-3.0-or-later
// One source of a mod read and scanned, and the names a `progs.src` lists.
#include "navigation/source_file.h"
#include "navigation/symbol_table.h"

#include "platform/file_names.h"
#include "platform/text/text_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarven::navigation {

FileIdentity identityOf(const QString& path) {
#if defined(Q_OS_LINUX)
    // By the exact name: QFileInfo would look at another file for a name with bytes that are
    // not UTF-8.
    struct stat status;
    if (::stat(names::toSystem(path).constData(), &status) != 0)
        return {};
    // As readFile gives it: milliseconds, the nanoseconds cut.
    return {qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000 + qint64(status.st_mtim.tv_nsec) / 1000000};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
#endif
}

namespace {

// Reads a whole file into `bytes` (kept at its capacity between files: a build's one array),
// with room to spare, so a read that comes back short has reached the end: one read a file.
// `fill(to, room)` gives the bytes read, 0 at the end, below 0 on a failure. False when the
// file holds more than `limit` bytes (it grew while read): what was read is then dropped.
template <class Fill> bool readWhole(QByteArray& bytes, qint64 limit, Fill&& fill) {
    qint64 have = 0;
    for (;;) {
        bytes.resize(std::max<qsizetype>(bytes.capacity(), have + qint64(64) * 1024));
        const qint64 got = fill(bytes.data() + have, bytes.size() - have);
        if (got <= 0)
            break;
        have += got;
        if (have > limit) {
            bytes.clear();
            return false;
        }
        if (have < bytes.size())
            break;
    }
    bytes.resize(have);
    return true;
}

// A source is read only when the editor could load it: a log or a disc image that a list
// names, or a sparse file of many gigabytes, would be read whole into memory.
constexpr qint64 sourceLimit = text::editableFileLimit;

QString tooLarge() {
    return QStringLiteral("the file is larger than 32 MiB");
}

} // namespace

// Fills `bytes` and the identity from one open descriptor; false with the reason when the file
// is not read (not there, not a regular file, over the limit). What it is and how large is
// asked of the open file, before a byte is read. The time is taken before the read, so a write
// during it shows as a change later; the size is that of the bytes read.
bool readFile(const QString& path, QByteArray& bytes, FileIdentity& identity, QString& reason) {
#if defined(Q_OS_LINUX)
    // open, fstat, read, close: QFile asks the same file's status twice and reads once more
    // to see its end, and a build does this for every file of the mod (the floor it is
    // measured against is the bytes' own reading).
    // A pipe or a device under a source's name (a link to one counts as a file) is not read:
    // its open would wait for a writer, or its bytes never end; O_NONBLOCK changes nothing
    // for a regular file.
    const QByteArray native = names::toSystem(path);
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A file that is gone is no file of the mod, not one left unread.
        if (errno != ENOENT && errno != ENOTDIR)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status;
    bool read = false;
    if (::fstat(fd, &status) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? QStringLiteral("it is a folder")
                                         : QStringLiteral("not a regular file");
    } else if (qint64(status.st_size) > sourceLimit) {
        reason = tooLarge();
    } else {
        read = readWhole(bytes, sourceLimit, [&](char* to, qint64 room) {
            ssize_t got;
            do
                got = ::read(fd, to, std::size_t(room));
            while (got < 0 && errno == EINTR);
            return qint64(got);
        });
        if (read) {
            // As QFileInfo gives it (identityOf): milliseconds, the nanoseconds cut.
            identity = {bytes.size(), qint64(status.st_mtim.tv_sec) * 1000 +
                                          qint64(status.st_mtim.tv_nsec) / 1000000};
        } else {
            reason = tooLarge();
        }
    }
    ::close(fd);
    return read;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return false; // gone: no file of the mod, not one left unread
    if (!info.isFile()) {
        reason =
            info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("not a regular file");
        return false;
    }
    QFile in(path);
    // Without QIODevice's buffer, the bytes of a file smaller than its chunk go straight into
    // the array instead of through a second copy.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        reason = in.errorString();
        return false;
    }
    if (in.size() > sourceLimit) {
        reason = tooLarge();
        return false;
    }
    const qint64 modified = in.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    if (!readWhole(bytes, sourceLimit, [&](char* to, qint64 room) { return in.read(to, room); })) {
        reason = tooLarge();
        return false;
    }
    identity = {bytes.size(), modified};
    return true;
#endif
}

FileSymbolsPtr scanFile(const QString& path, ScanBuffers* buffers) {
    auto file = std::make_shared<FileSymbols>();
    file->path = path;
    ScanBuffers own;
    QByteArray& bytes = (buffers ? buffers : &own)->bytes;
    if (readFile(path, bytes, file->identity, file->notRead)) {
        static_cast<FileScan&>(*file) = scanSymbols(bytes, buffers);
        // A huge file's bytes are not kept for the files after it.
        if (bytes.capacity() > 1 << 22)
            bytes = QByteArray();
    }
    return file;
}

QStringList progsSrcEntries(const QByteArray& bytes) {
    QStringList words;
    bool preprocessed = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        QByteArray line = rawLine;
        const qsizetype comment = line.indexOf("//");
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (words.isEmpty() && !preprocessed && line.startsWith('#')) {
            preprocessed = true;
            break;
        }
        for (const QByteArray& word : line.simplified().split(' '))
            words.append(text::decodeWindows1252(word));
    }
    if (preprocessed)
        return scanSymbols(bytes).includes;
    // The first name is the output; a classic list may still hold #include lines of its own.
    QStringList entries;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i].startsWith(u'#'))
            continue;
        QString word = words[i];
        if (word.size() >= 2 && word.startsWith(u'"') && word.endsWith(u'"'))
            word = word.mid(1, word.size() - 2);
        entries.append(word);
    }
    return entries;
}

} // namespace tarven::navigation
