// SPDX-License-Identifier: GPL-3.0-or-later
// The definition index over any line or text: the filter, the entry cut after its "=".
#include "fuzz_support.h"

#include "editor/index_filter.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Only decoded, so carriage returns and line feeds stay in: the single-line functions meet raw
    // breaks here, while the index below gets normalized text.
    const QString raw = text::decodeWindows1252(bytes);
    (void)editor::passesIndexFilter(raw);
    // Both branches together demand an entry exactly when the input has an equals sign, so neither
    // a lost nor an invented entry passes.
    if (const std::optional<QString> entry = editor::indexEntry(raw)) {
        fuzz::require(raw.contains(u'='), "an entry only for a line with \"=\"");
        fuzz::require(!entry->contains(u'\r'), "an entry holds no carriage return");
        fuzz::require(entry->contains(u'='), "an entry keeps its \"=\"");
        fuzz::require(entry->size() <= raw.size(), "an entry is no longer than its line");
    } else {
        fuzz::require(!raw.contains(u'='), "a line with \"=\" gives an entry");
    }
    const QString text = fuzz::textOf(bytes);
    const QStringList index = editor::definitionIndex(text);
    // Lines are one more than breaks: "a=1\nb=2" has one break and may give up to two entries.
    fuzz::require(index.size() <= text.count(u'\n') + 1, "at most one entry a line");
    for (const QString& entry : index)
        fuzz::require(entry.contains(u'=') && !entry.contains(u'\n'),
                      "entries are lines with \"=\"");
    return 0;
}
