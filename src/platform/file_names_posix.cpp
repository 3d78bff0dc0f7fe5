// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven::names {

namespace {

constexpr char16_t firstEscape = 0xDC80; // the byte 0x80; 0xDCFF is the byte 0xFF

bool isEscape(const QString& name, qsizetype at) {
    const char16_t c = name.at(at).unicode();
    // One after a high surrogate is the second half of a character beyond the 16-bit range.
    return c >= firstEscape && c <= 0xDCFF && (at == 0 || !name.at(at - 1).isHighSurrogate());
}

// The length of the UTF-8 sequence at `p` (at most `left` bytes) and its code point; 0 when the
// bytes there are no valid sequence (overlong, a surrogate, beyond U+10FFFF, cut short).
int sequenceAt(const unsigned char* p, qsizetype left, char32_t& point) {
    const unsigned char lead = p[0];
    int length;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (p[i] & 0x3F);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fromSystem(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype ascii = 0;
    while (ascii < size && p[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes);
    QString name;
    name.reserve(size);
    name.append(QLatin1StringView(bytes.data(), ascii));
    for (qsizetype at = ascii; at < size;) {
        if (p[at] < 0x80) {
            name.append(QChar(p[at++]));
            continue;
        }
        char32_t point = 0;
        const int length = sequenceAt(p + at, size - at, point);
        if (length == 0) {
            name.append(QChar(char16_t(0xDC00 + p[at++])));
            continue;
        }
        if (point >= 0x10000) {
            name.append(QChar(QChar::highSurrogate(point)));
            name.append(QChar(QChar::lowSurrogate(point)));
        } else {
            name.append(QChar(char16_t(point)));
        }
        at += length;
    }
    return name;
}

bool holdsRawBytes(const QString& name) {
    for (qsizetype at = 0; at < name.size(); ++at)
        if (isEscape(name, at))
            return true;
    return false;
}

QByteArray toSystem(const QString& name) {
    if (!holdsRawBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype from = 0;
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at < name.size() && !isEscape(name, at))
            continue;
        bytes += QStringView(name).mid(from, at - from).toUtf8();
        if (at < name.size())
            bytes += char(name.at(at).unicode() - 0xDC00);
        from = at + 1;
    }
    return bytes;
}

QString shown(const QString& text) {
    if (!holdsRawBytes(text))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (isEscape(text, at)) {
            static constexpr char hex[] = "0123456789ABCDEF";
            const unsigned byte = text.at(at).unicode() - 0xDC00u;
            out += QLatin1StringView("\\x");
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 15]);
            continue;
        }
        out += text.at(at);
    }
    return out;
}

bool openToRead(QFile& file, const QString& path) {
    int fd;
    do
        fd = ::open(toSystem(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool exists(const QString& path) {
    struct stat status;
    return ::lstat(toSystem(path).constData(), &status) == 0;
}

bool sizeAndTime(const QString& path, qint64& size, QDateTime& modified) {
    struct stat status;
    if (::stat(toSystem(path).constData(), &status) != 0)
        return false;
    size = qint64(status.st_size);
    modified = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 +
                                              status.st_mtim.tv_nsec / 1000000);
    return true;
}

QString currentPath() {
    QByteArray bytes(PATH_MAX, '\0');
    while (::getcwd(bytes.data(), size_t(bytes.size())) == nullptr) {
        if (errno != ERANGE)
            return {};
        bytes.resize(bytes.size() * 2);
    }
    return fromSystem(QByteArrayView(bytes.constData(), qsizetype(std::strlen(bytes.constData()))));
}

QString absolute(const QString& path) {
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    return QDir::cleanPath(currentPath() + u'/' + path);
}

bool setCurrent(const QString& path) {
    return !path.isEmpty() && ::chdir(toSystem(path).constData()) == 0;
}

} // namespace tarven::names
