// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol scanner over any bytes: no fault, the file's bytes and the editor's text of them
// give the same symbols, and every symbol's name stands on its line at its column.
#include "fuzz_support.h"

#include "navigation/symbol_scan.h"

#include <QStringList>
#include <algorithm>

using namespace tarven;
using namespace tarven::navigation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // The same input goes through both overloads, raw bytes and decoded text. Windows-1252 gives
    // one character a byte, so columns and offsets can be compared directly.
    const FileScan fromBytes = scanSymbols(bytes);
    const QString decoded = text::decodeWindows1252(bytes);
    const FileScan fromText = scanSymbols(QStringView(decoded));

    // Must come before the loop, which runs over the first scan's count and uses the same index in
    // the second scan's list.
    fuzz::require(fromBytes.symbols.size() == fromText.symbols.size(),
                  "bytes and text give as many symbols");
    fuzz::require(fromBytes.includes == fromText.includes, "bytes and text give the same includes");
    // CR LF and a lone CR each become one break before the split, so this list sets what counts as
    // a line. It has at least one element, even for empty input.
    const QStringList lines = text::normalizeLineBreaks(decoded).split(u'\n');
    for (qsizetype i = 0; i < fromBytes.symbols.size(); ++i) {
        const Symbol& a = fromBytes.symbols[i];
        const Symbol& b = fromText.symbols[i];
        // Containers, names and texts are looked up through the scan that produced the symbol; the
        // results are compared across scans.
        fuzz::require(a.line == b.line && a.column == b.column && a.kind == b.kind &&
                          fromBytes.containerOf(a) == fromText.containerOf(b),
                      "bytes and text give the same places, kinds and containers");
        fuzz::require(fromBytes.nameOf(a) == fromText.nameOf(b) &&
                          fromBytes.textOf(a) == fromText.textOf(b),
                      "bytes and text give the same names and texts");
        const QString name = fromBytes.nameOf(a);
        fuzz::require(!name.isEmpty(), "a symbol has a name");
        // Lines and columns count from 1. This check guards the list access below; a column past
        // the line's end is caught there, because mid() then gives an empty view that cannot start
        // with a name.
        fuzz::require(a.line >= 1 && a.line <= lines.size() && a.column >= 1,
                      "a symbol's line and column are in the text");
        fuzz::require(QStringView(lines[a.line - 1]).mid(a.column - 1).startsWith(name),
                      "a symbol's name stands at its line and column");
        const QString text = fromBytes.textOf(a);
        fuzz::require(QStringView(text).mid(a.nameOffset).startsWith(name),
                      "a symbol's text holds its name");
        // A long name raises the limit: with a name of 250 characters the text may have 250, with
        // one of 10 it may have 200.
        fuzz::require(text.size() <= std::max<qsizetype>(200, name.size()),
                      "a text is at most 200 characters, or the name");
        fuzz::require(lines[a.line - 1].contains(text), "a symbol's text is part of its line");
    }
    return 0;
}
