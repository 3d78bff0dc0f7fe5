// SPDX-License-Identifier: GPL-3.0-or-later
// The text files layer on every system: the code page, line breaks, the checks of a loaded
// text, safety copies' names and the new file that replaces an old one. What differs between
// systems is in text_file_posix.cpp and text_file_win.cpp.
#include "platform/text/text_file.h"

#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/text/private_store.h"
#include "platform/text/text_file_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>
#include <array>
#include <cstring>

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

const QString safetyInfix = QStringLiteral(".safety-");

} // namespace

namespace parts {

QString describe(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const char* what, const QString& path, const QString& reason) {
    throw TarvenError(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), describe(path), reason));
}

QByteArray digestOf(const QByteArray& bytes) {
    return contentDigest(bytes);
}

// A safety copy is named by the full path and the identity (device and inode) of the file it
// was made for, then by the file's name (cut so the whole stays within the system's limit), so
// that a copy made for mod A's b.qc is never taken for mod B's.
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

} // namespace parts

using parts::describe;
using parts::fail;
using parts::safetyPart;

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

namespace {

LineBreak dominantOf(qsizetype crLfs, qsizetype lfs, qsizetype crs) {
    if (crLfs >= lfs && crLfs >= crs)
        return LineBreak::CrLf;
    return lfs >= crs ? LineBreak::Lf : LineBreak::Cr;
}

// The UTF-8 of each Windows-1252 byte from 0x80: its length and bytes.
struct Utf8Of {
    std::array<std::array<char, 3>, 128> bytes{};
    std::array<std::uint8_t, 128> length{};
};

constexpr Utf8Of utf8OfHighBytes() {
    Utf8Of table;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char16_t c = b < 0xA0 ? high[std::size_t(b - 0x80)] : char16_t(b);
        auto& out = table.bytes[std::size_t(b - 0x80)];
        if (c < 0x800) {
            out = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)), 0};
            table.length[std::size_t(b - 0x80)] = 2;
        } else {
            out = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            table.length[std::size_t(b - 0x80)] = 3;
        }
    }
    return table;
}

constexpr Utf8Of utf8OfHigh = utf8OfHighBytes();

// True when one of the eight bytes is a CR, an LF or from 0x80: the bytes that change, or end
// a line.
inline bool holdsSpecial(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto zeroIn = [](std::uint64_t v) {
        return (v - ones) & ~v & highs;
    };
    return ((word & highs) | zeroIn(word ^ (ones * '\n')) | zeroIn(word ^ (ones * '\r'))) != 0;
}

} // namespace

CrLfUtf8 crLfUtf8FromWindows1252(const QByteArray& bytes) {
    CrLfUtf8 result;
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* src = begin;
    const auto* const end = src + bytes.size();
    // Written to only from the first byte that changes: a file already in the form (ASCII, CR
    // LF) is handed on as it is, never copied.
    QByteArray out;
    char* dst = nullptr;
    const auto change = [&] {
        // At most three bytes a character (a lone CR or LF gives two, a CR LF two for its two).
        out = QByteArray(bytes.size() * 3, Qt::Uninitialized);
        dst = out.data();
        std::memcpy(dst, begin, std::size_t(src - begin));
        dst += src - begin;
    };
    const unsigned char* lineStart = src;
    const auto endLine = [&](const unsigned char* at) {
        result.longestLine = std::max(result.longestLine, qsizetype(at - lineStart));
    };
    qsizetype crLfs = 0;
    qsizetype lfs = 0;
    qsizetype crs = 0;
    while (src != end) {
        // Runs of plain ASCII eight bytes at a time.
        const unsigned char* const run = src;
        while (end - src >= 8) {
            std::uint64_t word;
            std::memcpy(&word, src, 8);
            if (holdsSpecial(word))
                break;
            src += 8;
        }
        if (dst != nullptr) {
            std::memcpy(dst, run, std::size_t(src - run));
            dst += src - run;
        }
        if (src == end)
            break;
        const unsigned char c = *src;
        if (c == '\r' || c == '\n') {
            endLine(src);
            const bool crLf = c == '\r' && src + 1 != end && src[1] == '\n';
            ++(crLf ? crLfs : c == '\n' ? lfs : crs);
            if (!crLf && dst == nullptr)
                change();
            if (dst != nullptr) {
                *dst++ = '\r';
                *dst++ = '\n';
            }
            src += crLf ? 2 : 1;
            lineStart = src;
        } else if (c >= 0x80) {
            if (dst == nullptr)
                change();
            const std::size_t at = c - 0x80;
            for (std::uint8_t i = 0; i < utf8OfHigh.length[at]; ++i)
                *dst++ = utf8OfHigh.bytes[at][i];
            ++src;
        } else {
            if (dst != nullptr)
                *dst++ = char(c);
            ++src;
        }
    }
    endLine(src);
    result.lineBreak = dominantOf(crLfs, lfs, crs);
    result.unchanged = dst == nullptr;
    if (result.unchanged) {
        result.bytes = bytes;
    } else {
        out.truncate(dst - out.constData());
        result.bytes = std::move(out);
    }
    return result;
}

QByteArray crLfUtf8Of(const QString& text) {
    // A UTF-16 code unit gives at most three bytes; a lone CR or LF gives two.
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    char* dst = out.data();
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* lineStart = begin;
    for (const QChar* at = begin; at != end; ++at) {
        if (*at != u'\r' && *at != u'\n')
            continue;
        dst = encoder.appendToBuffer(dst, QStringView(lineStart, at));
        *dst++ = '\r';
        *dst++ = '\n';
        if (*at == u'\r' && at + 1 != end && at[1] == u'\n')
            ++at;
        lineStart = at + 1;
    }
    dst = encoder.appendToBuffer(dst, QStringView(lineStart, end));
    out.truncate(dst - out.constData());
    return out;
}

QByteArray contentDigest(QByteArrayView bytes) {
    // Two seeds, two independent 64-bit hashes; a seed of 0 would take Qt's slower path.
    constexpr std::array<std::size_t, 2> seeds = {std::size_t(0x9E3779B97F4A7C15ULL),
                                                  std::size_t(0xC2B2AE3D27D4EB4FULL)};
    QByteArray digest;
    digest.reserve(qsizetype(seeds.size()) * qsizetype(sizeof(std::size_t)));
    for (const std::size_t seed : seeds) {
        const std::size_t hash = qHashBits(bytes.data(), std::size_t(bytes.size()), seed);
        digest.append(reinterpret_cast<const char*>(&hash), qsizetype(sizeof hash));
    }
    return digest;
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
    return dominantOf(crlf, lf, cr);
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

LoadedFile loadTextFile(const QString& path, Limits limits) {
    if (path.isEmpty())
        throw TarvenError(QStringLiteral("Cannot open file: no file is selected"));
    LoadedFile loaded;
    const QByteArray bytes = parts::readRegular(path, limits, loaded.stamp);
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

LoadedFile loadCrLfUtf8File(const QString& path) {
    if (path.isEmpty())
        throw TarvenError(QStringLiteral("Cannot open file: no file is selected"));
    LoadedFile loaded;
    const QByteArray bytes = parts::readRegular(path, Limits::Editable, loaded.stamp);
    if (qint64(bytes.size()) > editableFileLimit)
        fail("Cannot load", path, QStringLiteral("the file is larger than 32 MiB"));
    if (bytes.contains('\0'))
        fail("Cannot load", path, QStringLiteral("the file is not text (it holds NUL bytes)"));
    CrLfUtf8 converted = crLfUtf8FromWindows1252(bytes);
    loaded.lineBreak = converted.lineBreak;
    if (converted.longestLine > editableLineLimit)
        fail("Cannot load", path, QStringLiteral("a line is longer than 65536 characters"));
    loaded.crLfUtf8 = std::move(converted.bytes);
    loaded.crLfUtf8IsFileBytes = converted.unchanged;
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
        bytes = parts::bytesOf(path);
        read = true;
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

QStringList safetyCopiesOf(const QString& path) {
    QStringList found;
    if (path.isEmpty())
        return found;
    const QString prefix = parts::safetyPrefixFor(path);
    if (prefix.isEmpty())
        return found;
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

FileStamp replaceFile(const QString& path, const QByteArray& bytes) {
    return parts::replace(path, bytes, parts::NoNewFile::Refuse);
}

FileStamp writeTextFile(const QString& path, const QString& text, LineBreak lineBreak) {
    return parts::replace(path, toFileBytes(text, lineBreak), parts::NoNewFile::WriteInPlace);
}

} // namespace tarven::text
