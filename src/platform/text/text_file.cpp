#include "platform/text/text_file.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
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

#ifdef Q_OS_UNIX
// A new file in the same directory would not carry the old file's other names.
bool hasOtherLinks(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_nlink > 1;
}

// False when the user may not make a file in the directory of path (no write permission).
bool directoryTakesNewFiles(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0 || errno != EACCES;
}

// Gives the new file the old one's owner and group. Root editing a user's file would otherwise
// leave it owned by root, and the user could no longer save it. False when the program may not
// give them (another user's file): the file must then be written in place.
bool takeOwner(QSaveFile& file, const QString& path) {
    struct stat old {};
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0 || ::fstat(file.handle(), &now) != 0)
        return true;
    if (old.st_uid == now.st_uid && old.st_gid == now.st_gid)
        return true;
    return ::fchown(file.handle(), old.st_uid, old.st_gid) == 0;
}
#endif

void writeWhole(QFileDevice& file, const QByteArray& bytes, const QString& path) {
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        throw TarvenError(QStringLiteral("Cannot write %1: %2").arg(describe(path), file.errorString()));
#ifdef Q_OS_UNIX
    // Some file systems report a failed write only here.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        throw TarvenError(QStringLiteral("Cannot write %1: %2")
                              .arg(describe(path), QString::fromLocal8Bit(std::strerror(errno))));
#endif
}

bool writeBack(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

void replaceInPlace(const QString& path, const QByteArray& bytes) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw TarvenError(QStringLiteral("Cannot write %1: %2").arg(describe(path), source.errorString()));
    const QByteArray old = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw TarvenError(QStringLiteral("Cannot write %1: %2").arg(describe(path), source.errorString()));
    source.close();

    // A copy aside under a name of its own (never a user's file) until the new text is safely
    // on disk: beside the file, or, in a directory that takes no new file, in the system's
    // temporary directory (made readable by the user alone).
    QTemporaryFile aside(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    aside.setAutoRemove(false);
    if (!aside.open()) {
        aside.setFileTemplate(QDir::temp().filePath(QFileInfo(path).fileName() + QStringLiteral(".XXXXXX")));
        if (!aside.open())
            throw TarvenError(
                QStringLiteral("Cannot write %1: no room for a safety copy").arg(describe(path)));
    }
    const QString asideName = aside.fileName();
    try {
        writeWhole(aside, old, asideName);
        aside.close();
    } catch (...) {
        aside.close();
        QFile::remove(asideName);
        throw TarvenError(QStringLiteral("Cannot write %1: no room for a safety copy").arg(describe(path)));
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(asideName);
        throw TarvenError(QStringLiteral("Cannot write %1: %2").arg(describe(path), file.errorString()));
    }
    try {
        writeWhole(file, bytes, path);
        file.close();
    } catch (const TarvenError& error) {
        file.close();
        // Put the old text back through the same links; keep the copy if even that fails.
        if (!writeBack(path, old))
            throw TarvenError(QStringLiteral("%1; the old text is kept in %2")
                                  .arg(error.message(), describe(asideName)));
        QFile::remove(asideName);
        throw;
    }
    QFile::remove(asideName);
}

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

QByteArray toFileBytes(const QString& text) {
    QString lines = normalizeLineBreaks(text);
    if (!lines.isEmpty() && !lines.endsWith(u'\n'))
        lines += u'\n';
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return encodeWindows1252(lines);
}

QString readTextFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw TarvenError(QStringLiteral("Cannot open file %1").arg(describe(path)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TarvenError(QStringLiteral("Cannot read %1: %2").arg(describe(path), file.errorString()));
    return normalizeLineBreaks(decodeWindows1252(bytes));
}

namespace {

enum class NoNewFile { Refuse, WriteInPlace };

void replace(const QString& requested, const QByteArray& bytes, NoNewFile noNewFile) {
    if (requested.isEmpty() || QFileInfo(requested).isDir())
        throw TarvenError(QStringLiteral("Cannot create file %1").arg(describe(requested)));
    // The system takes a name only up to a NUL: "weapons.qc<NUL>x" would replace weapons.qc.
    if (requested.contains(QChar(0)))
        throw TarvenError(QStringLiteral("Cannot create file %1: the name holds a NUL character")
                              .arg(describe(requested).replace(QChar(0), u'?')));
    // A link keeps pointing at the file: the replace happens where the link leads.
    const QFileInfo asked(requested);
    const QString path = asked.isSymLink() ? asked.symLinkTarget() : requested;
    const QFileInfo info(path);
    // The replace never bypasses permissions: a file the user may not write fails as a
    // direct write would, although the directory would let a new file be renamed over it.
    if (info.exists() && !info.isWritable())
        throw TarvenError(QStringLiteral("Cannot create file %1: permission denied").arg(describe(path)));
#ifdef Q_OS_UNIX
    if (info.exists() && hasOtherLinks(path)) {
        replaceInPlace(path, bytes);
        return;
    }
#endif
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
#ifdef Q_OS_UNIX
        // A directory that takes no new file still lets its writable files be written, as a
        // direct write would: refusing left the user unable to save a text there at all.
        if (noNewFile == NoNewFile::WriteInPlace && info.exists() && !directoryTakesNewFiles(path)) {
            replaceInPlace(path, bytes);
            return;
        }
#endif
        throw TarvenError(QStringLiteral("Cannot create file %1: %2").arg(describe(path), file.errorString()));
    }
#ifdef Q_OS_UNIX
    if (info.exists() && !takeOwner(file, path)) {
        file.cancelWriting();
        replaceInPlace(path, bytes);
        return;
    }
#endif
    try {
        writeWhole(file, bytes, path);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw TarvenError(QStringLiteral("Cannot write %1: %2").arg(describe(path), file.errorString()));
}

} // namespace

void replaceFile(const QString& path, const QByteArray& bytes) {
    replace(path, bytes, NoNewFile::Refuse);
}

void writeTextFile(const QString& path, const QString& text) {
    replace(path, toFileBytes(text), NoNewFile::WriteInPlace);
}

} // namespace tarven::text
