// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/index_filter.h"

#include "quakec/line_breaks.h"

#include <algorithm>

#include <array>

namespace tarven::editor {

namespace {

// Each pattern is a word and the ways a parameter list may follow it.
struct Pattern {
    QStringView word;
    std::array<QStringView, 4> after;
};

const std::array<Pattern, 4> patterns = {{
    {u"void", {u""}},
    {u"float", {u"(", u" (", u"\t(", u"  ("}},
    {u"entity", {u"(", u" (", u"  ("}},
    {u"string", {u" (", u"("}},
}};

bool holdsPatternAt(QStringView line, qsizetype at, const Pattern& pattern) {
    if (!line.mid(at).startsWith(pattern.word))
        return false;
    const QStringView rest = line.mid(at + pattern.word.size());
    for (const QStringView after : pattern.after) {
        if (after.isNull())
            break;
        if (rest.startsWith(after))
            return true;
    }
    return false;
}

} // namespace

bool passesIndexFilter(QStringView line) {
    // One walk of the line: every pattern starts with its word, so only those letters are tried.
    for (qsizetype i = 0; i < line.size(); ++i) {
        switch (line[i].unicode()) {
        case u'v':
            if (holdsPatternAt(line, i, patterns[0]))
                return true;
            break;
        case u'f':
            if (holdsPatternAt(line, i, patterns[1]))
                return true;
            break;
        case u'e':
            if (holdsPatternAt(line, i, patterns[2]))
                return true;
            break;
        case u's':
            if (holdsPatternAt(line, i, patterns[3]))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

std::optional<QString> indexEntry(QString line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    line.remove(equals + 1, 200);
    line.remove(u'\r');
    return line;
}

QStringList definitionIndex(QStringView text) {
    QStringList entries;
    const char16_t* d = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype start = 0; start <= n;) {
        const qsizetype end = quakec::findBreak(d, start, n);
        const QStringView line = text.mid(start, end - start);
        start = end + std::max<qsizetype>(quakec::breakLength(d, end, n), 1);
        // A line without "=" gives no entry: test the cheap condition first.
        if (!line.contains(u'=') || !passesIndexFilter(line))
            continue;
        if (std::optional<QString> entry = indexEntry(line.toString()))
            entries.append(*entry);
    }
    return entries;
}

} // namespace tarven::editor
