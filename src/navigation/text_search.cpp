// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/text_search.h"

#include "quakec/names.h"

namespace tarven::navigation {

namespace {

// Walks the lines of a text, so a position's line and the line's text are known without a
// second pass.
class Lines {
public:
    explicit Lines(QStringView text) : text_(text) {}

    // Moves forward to the line that holds pos.
    void advanceTo(qsizetype pos) {
        while (true) {
            const qsizetype end = lineEnd();
            if (pos <= end || end >= text_.size())
                return;
            qsizetype next = end + 1;
            if (text_[end] == u'\r' && next < text_.size() && text_[next] == u'\n')
                ++next;
            if (pos < next)
                return;
            start_ = next;
            end_ = -1;
            ++line_;
        }
    }
    // The position of the current line's break (or the text's end).
    qsizetype end() { return lineEnd(); }
    TextHit hit(qsizetype pos) {
        return {line_, static_cast<int>(pos - start_ + 1),
                text_.mid(start_, lineEnd() - start_).toString()};
    }

private:
    qsizetype lineEnd() {
        if (end_ < 0) {
            end_ = start_;
            while (end_ < text_.size() && text_[end_] != u'\n' && text_[end_] != u'\r')
                ++end_;
        }
        return end_;
    }
    QStringView text_;
    qsizetype start_ = 0;
    qsizetype end_ = -1;
    int line_ = 1;
};

} // namespace

QList<TextHit> findInText(QStringView text, QStringView needle) {
    QList<TextHit> hits;
    if (needle.isEmpty())
        return hits;
    Lines lines(text);
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
        lines.advanceTo(at);
        hits.append(lines.hit(at));
        // A line with two hits was listed twice: the search goes on after this line's end.
        at = lines.end();
    }
    return hits;
}

QList<TextHit> referencesInText(QStringView text, QStringView name) {
    QList<TextHit> hits;
    if (name.isEmpty())
        return hits;
    Lines lines(text);
    const qsizetype n = text.size();
    auto at = [&](qsizetype i) {
        return i < n ? text[i].unicode() : char16_t(0);
    };
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c == u'/' && at(i + 1) == u'/') {
            while (i < n && text[i] != u'\n' && text[i] != u'\r')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype close = text.indexOf(u"*/", i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == u'"' || c == u'\'') {
            ++i;
            while (i < n && text[i] != c && text[i] != u'\n' && text[i] != u'\r')
                i += (text[i] == u'\\' && i + 1 < n) ? 2 : 1;
            if (i < n && text[i] == c)
                ++i;
        } else if (quakec::isNameChar(text[i])) {
            const qsizetype start = i;
            while (i < n && quakec::isNameChar(text[i]))
                ++i;
            if (i - start == name.size() && text.mid(start, i - start) == name) {
                lines.advanceTo(start);
                hits.append(lines.hit(start));
            }
        } else {
            ++i;
        }
    }
    return hits;
}

QString wordAt(QStringView line, int column) {
    return quakec::nameAt(line, column);
}

} // namespace tarven::navigation
