// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: the input read as the program reads outside text, and a check
// that stops the run (libFuzzer reports the input) when a property fails.
#include "platform/text/text_file.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tarven::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The bytes as a file's text reaches the program: Windows-1252, line breaks made '\n'.
inline QString textOf(const QByteArray& bytes) {
    return text::normalizeLineBreaks(text::decodeWindows1252(bytes));
}

[[noreturn]] inline void fail(const char* property) {
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

inline void require(bool holds, const char* property) {
    if (!holds)
        fail(property);
}

} // namespace tarven::fuzz
