// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/text_search.h"

#include "quakec/lexer.h"
#include "quakec/line_breaks.h"
#include "quakec/names.h"

namespace tarven::navigation {

namespace {

// The lines of a text as the QuakeC readers walk them, with the hit's line text.
class Lines {
public:
    explicit Lines(QStringView text) : text_(text), walker_(text.utf16(), text.size()) {}

    void advanceTo(qsizetype pos) { walker_.advanceTo(pos); }
    // The position of the current line's break (or the text's end).
    qsizetype end() { return walker_.lineEnd(); }
    TextHit hit(qsizetype pos) {
        const qsizetype start = walker_.lineStart();
        return {walker_.line(), static_cast<int>(pos - start + 1),
                text_.mid(start, walker_.lineEnd() - start).toString()};
    }

private:
    QStringView text_;
    quakec::LineWalker<char16_t> walker_;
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
    quakec::Tokens<char16_t> tokens = quakec::tokensOf(text);
    for (quakec::Token t = tokens.next(); t.type != quakec::Tok::End; t = tokens.next()) {
        if (t.type == quakec::Tok::Name && text.mid(t.start, t.end - t.start) == name) {
            lines.advanceTo(t.start);
            hits.append(lines.hit(t.start));
        }
    }
    return hits;
}

QString wordAt(QStringView line, int column) {
    return quakec::nameAt(line, column);
}

} // namespace tarven::navigation
