// SPDX-License-Identifier: GPL-3.0-or-later
#include "quakec/names.h"

#include <algorithm>

namespace tarven::quakec {

bool isName(QStringView text) {
    return !text.isEmpty() && isNameStart(text.front()) &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return isNameChar(c); });
}

NameSpan nameSpanAt(QStringView line, qsizetype column) {
    qsizetype end = std::clamp<qsizetype>(column, 0, line.size());
    qsizetype start = end;
    while (start > 0 && isNameChar(line[start - 1]))
        --start;
    while (end < line.size() && isNameChar(line[end]))
        ++end;
    if (start == end || !isNameStart(line[start]))
        return {};
    return {start, end - start};
}

QString nameAt(QStringView line, qsizetype column) {
    const NameSpan span = nameSpanAt(line, column);
    return line.mid(span.start, span.length).toString();
}

NameSpan nextName(QStringView text, qsizetype from) {
    const qsizetype n = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
    while (i < n) {
        if (!isNameChar(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && isNameChar(text[i]))
            ++i;
        if (isNameStart(text[start]))
            return {start, i - start};
    }
    return {n, 0};
}

} // namespace tarven::quakec
