// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/colour_ranges.h"

#include "quakec/lexer.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace tarven::editor {

namespace {

// The search of the passes ignores letter case as Qt's case-blind search does: a character
// matches a lower-case letter when its case fold is that letter.
char16_t folded(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
    return QChar(c).toCaseFolded().unicode();
}

bool wordAt(QStringView text, qsizetype at, QStringView word) {
    if (at + word.size() > text.size())
        return false;
    for (qsizetype k = 1; k < word.size(); ++k)
        if (folded(text[at + k].unicode()) != word[k].unicode())
            return false;
    return true;
}

// The words in the order of the passes. No word overlaps itself or another (no end of one is a
// beginning of one), so a single walk finds exactly the occurrences the passes find one by one.
constexpr std::array<QStringView, 5> words = {u"void", u"string", u"float", u"vector", u"entity"};

void addSpan(std::vector<Span>& spans, int start, int length) {
    if (!spans.empty() && spans.back().end() >= start) {
        Span& back = spans.back();
        back.length = std::max(back.end(), start + length) - back.start;
        return;
    }
    spans.push_back({start, length});
}

// A comment pass: from each opening marker to the comment's end as id's compiler reads it (a
// line comment through its line break; a block comment through the first "*/" after its "/",
// so "/*/" closes itself; a missing end runs to the end of the text); the next marker is
// searched after the range.
void commentPass(QStringView text, QStringView open, std::vector<Span>& out) {
    const char16_t* d = text.utf16();
    const qsizetype n = text.size();
    const bool line = open == u"//";
    qsizetype from = 0;
    while (true) {
        const qsizetype p = text.indexOf(open, from);
        if (p < 0)
            return;
        qsizetype end = 0;
        if (line) {
            end = quakec::lineCommentEnd(d, p, n);
            end += quakec::breakLength(d, end, n);
        } else {
            end = quakec::blockCommentEnd(d, p, n, quakec::Dialect::Id);
        }
        out.push_back({static_cast<int>(p), static_cast<int>(end - p)});
        from = end;
    }
}

std::vector<Span> unite(const std::vector<Span>& a, const std::vector<Span>& b) {
    std::vector<Span> all;
    all.reserve(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(all),
               [](const Span& x, const Span& y) { return x.start < y.start; });
    std::vector<Span> out;
    out.reserve(all.size());
    for (const Span& s : all)
        addSpan(out, s.start, s.length);
    return out;
}

} // namespace

Colouring colourRanges(QStringView text) {
    Colouring result;
    std::array<std::optional<int>, words.size()> lastOf;
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        std::size_t w;
        switch (folded(data[i])) {
        case u'v':
            w = wordAt(text, i, words[0]) ? 0 : (wordAt(text, i, words[3]) ? 3 : words.size());
            break;
        case u's':
            w = wordAt(text, i, words[1]) ? 1 : words.size();
            break;
        case u'f':
            w = wordAt(text, i, words[2]) ? 2 : words.size();
            break;
        case u'e':
            w = wordAt(text, i, words[4]) ? 4 : words.size();
            break;
        default:
            continue;
        }
        if (w == words.size())
            continue;
        const auto length = static_cast<int>(words[w].size());
        addSpan(result.bold, static_cast<int>(i), length);
        lastOf[w] = static_cast<int>(i);
        i += length - 1;
    }

    std::vector<Span> lineComments;
    std::vector<Span> blockComments;
    commentPass(text, u"//", lineComments);
    commentPass(text, u"/*", blockComments);
    result.green = unite(lineComments, blockComments);

    if (!blockComments.empty()) {
        result.last = blockComments.back();
    } else if (!lineComments.empty()) {
        result.last = lineComments.back();
    } else {
        for (std::size_t w = words.size(); w-- > 0;) {
            if (lastOf[w]) {
                result.last = Span{*lastOf[w], static_cast<int>(words[w].size())};
                break;
            }
        }
    }
    return result;
}

std::vector<StyledSpan> styledSpans(const Colouring& colouring, int textSize) {
    std::vector<StyledSpan> out;
    auto bold = colouring.bold.begin();
    auto green = colouring.green.begin();
    int at = 0;
    while (at < textSize) {
        // Skip spans already passed.
        while (bold != colouring.bold.end() && bold->end() <= at)
            ++bold;
        while (green != colouring.green.end() && green->end() <= at)
            ++green;
        const bool inBold = bold != colouring.bold.end() && bold->start <= at;
        const bool inGreen = green != colouring.green.end() && green->start <= at;
        int next = textSize;
        if (bold != colouring.bold.end())
            next = std::min(next, inBold ? bold->end() : bold->start);
        if (green != colouring.green.end())
            next = std::min(next, inGreen ? green->end() : green->start);
        next = std::min(next, textSize);
        if (!out.empty() && out.back().bold == inBold && out.back().green == inGreen)
            out.back().length += next - at;
        else
            out.push_back({at, next - at, inBold, inGreen});
        at = next;
    }
    return out;
}

} // namespace tarven::editor
