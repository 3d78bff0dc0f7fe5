// SPDX-License-Identifier: GPL-3.0-or-later
// The text layer's codec and line model over any bytes a file may hold.
#include "fuzz_support.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Every byte value survives a read and a write.
    const QString decoded = text::decodeWindows1252(bytes);
    fuzz::require(decoded.size() == bytes.size(), "one character a byte");
    fuzz::require(text::encodeWindows1252(decoded) == bytes, "decode then encode gives the bytes");

    const QString lines = text::normalizeLineBreaks(decoded);
    fuzz::require(!lines.contains(u'\r'), "no carriage return after normalizing");
    fuzz::require(text::normalizeLineBreaks(lines) == lines, "normalizing twice changes nothing");
    fuzz::require(text::longestLine(lines) <= lines.size(), "longest line within the text");
    fuzz::require(text::normalizeLineBreaks(text::separatorsToLineBreaks(lines)) ==
                      text::separatorsToLineBreaks(lines),
                  "separators become plain line breaks");

    // A text saved with any break reads back as the same lines, ended by one break, and is
    // seen as having that break.
    for (const text::LineBreak lb :
         {text::LineBreak::CrLf, text::LineBreak::Lf, text::LineBreak::Cr}) {
        const QByteArray saved = text::toFileBytes(lines, lb);
        QString expected = lines;
        if (!expected.isEmpty() && !expected.endsWith(u'\n'))
            expected += u'\n';
        fuzz::require(fuzz::textOf(saved) == expected, "saved lines read back the same");
        if (lines.contains(u'\n') || !lines.isEmpty())
            fuzz::require(text::dominantLineBreak(saved) == lb, "a saved file keeps its break");
        // The editor's own text may hold CR LF or lone CR breaks too.
        fuzz::require(text::toFileBytes(decoded, lb) == saved,
                      "any break in the text is one line break");
    }
    (void)text::dominantLineBreak(bytes);
    return 0;
}
