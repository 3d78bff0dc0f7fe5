// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quakec/line_breaks.h"
#include "quakec/names.h"

#include <QStringView>

#include <array>
#include <cstring>
#include <utility>

// The one lexer of QuakeC in the program, for id's dialect and FTEQCC's: names, numbers,
// strings, comments and `$` lines, over a file's bytes (Windows-1252, unsigned char) or the
// editor's text (char16_t). Its readers are the symbol scan, references, and the colouring's
// comments; what a name is, is quakec/names.h's, and how lines end, quakec/line_breaks.h's.
//
// The dialects differ in one place a reader meets: id's compiler closes a block comment at the
// first `*/` after the `/` that opens it (so `/*/` closes itself), FTEQCC at the first `*/`
// after the opening `/*`. `::` (FTEQCC's class scope) is one token of punctuation to both
// readers; id's compiler rejects it.
namespace tarven::quakec {

enum class Dialect : quint8 { Id, Fteqcc };

// What the lexer needs to know of a character, one table lookup for a byte of a file (or a
// UTF-16 unit of the editor's text below 256). A unit from 0x80 on is in none: both compilers
// pass such a byte as a blank, and the symbol scan reads it as a token of its own.
enum CharClass : quint8 {
    NameStart = 1,
    NameChar = 2,
    Space = 4,    // passed between tokens: blanks, form feeds, the end-of-file mark, line breaks
    CodeStop = 8, // what a skipper of code must look at: braces, quotes, comments, directives
};

constexpr std::array<quint8, 256> charClasses = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (isNameStart(char16_t(c)))
            table[c] = NameStart | NameChar;
        else if (isNameChar(char16_t(c)))
            table[c] = NameChar;
    }
    for (const char c : {' ', '\t', '\f', '\v', '\x1a', '\r', '\n'})
        table[static_cast<unsigned char>(c)] = Space;
    for (const char c : {'{', '}', '"', '\'', '/', '#'})
        table[static_cast<unsigned char>(c)] = CodeStop;
    return table;
}();

inline quint8 classOf(unsigned char c) {
    return charClasses[c];
}

inline quint8 classOf(char16_t c) {
    return c < 256 ? charClasses[c] : quint8(0);
}

constexpr bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Whether a file's bytes hold any from 0x80 on (plain ASCII needs no decoding).
inline bool hasHighByte(const unsigned char* d, qsizetype size) {
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16)
        if (_mm_movemask_epi8(simd::load16(d + i)))
            return true;
#endif
    for (; i < size; ++i)
        if (d[i] >= 0x80)
            return true;
    return false;
}

// The end of the name at p (p itself where none starts there): names are short, and a search
// sixteen bytes at a time made the symbol scan slower.
template <class Ch> inline qsizetype nameEnd(const Ch* d, qsizetype p, qsizetype n) {
    while (p < n && (classOf(d[p]) & NameChar))
        ++p;
    return p;
}

// A number starts with a digit, or with `.` before one; it runs over name characters and dots
// (FTEQCC reads `0x1F` and `1e5` whole, id's compiler digits and dots).
template <class Ch> inline bool startsNumber(const Ch* d, qsizetype p, qsizetype n) {
    return p < n && (isDigit(char16_t(d[p])) ||
                     (d[p] == Ch('.') && p + 1 < n && isDigit(char16_t(d[p + 1]))));
}
template <class Ch> inline qsizetype numberEnd(const Ch* d, qsizetype p, qsizetype n) {
    while (p < n && ((classOf(d[p]) & NameChar) || d[p] == Ch('.')))
        ++p;
    return p;
}

// The end of a string or vector literal whose quote is at p: just past its closing quote, or
// at the line break that ends one left open (so an unpaired quote costs one line, not the rest
// of the file). A backslash escapes the next character, never a line break.
template <class Ch>
inline qsizetype quotedEnd(const Ch* d, qsizetype p, qsizetype n, bool* closed) {
    const Ch close = d[p];
    ++p;
    while (p < n) {
        const Ch c = d[p];
        if (c == close) {
            *closed = true;
            return p + 1;
        }
        if (isBreak(char16_t(c)))
            break;
        p += (c == Ch('\\') && p + 1 < n && !isBreak(char16_t(d[p + 1]))) ? 2 : 1;
    }
    *closed = false;
    return p;
}

// Whether a comment opens at p, and where it ends: a line comment at its line break (the break
// not included), a block comment just past its `*/`, or at the end of the text where none.
template <class Ch> inline bool opensLineComment(const Ch* d, qsizetype p, qsizetype n) {
    return p + 1 < n && d[p] == Ch('/') && d[p + 1] == Ch('/');
}
template <class Ch> inline bool opensBlockComment(const Ch* d, qsizetype p, qsizetype n) {
    return p + 1 < n && d[p] == Ch('/') && d[p + 1] == Ch('*');
}
template <class Ch> inline qsizetype lineCommentEnd(const Ch* d, qsizetype p, qsizetype n) {
    return findBreak(d, p, n);
}
template <class Ch>
inline qsizetype blockCommentEnd(const Ch* d, qsizetype p, qsizetype n, Dialect dialect) {
    qsizetype from = p + (dialect == Dialect::Id ? 1 : 2);
    for (;;) {
        qsizetype star = from;
        if constexpr (sizeof(Ch) == 1) {
            const void* found =
                star < n ? std::memchr(d + star, '*', std::size_t(n - star)) : nullptr;
            star = found ? static_cast<const Ch*>(found) - d : n;
        } else {
            const qsizetype found =
                star < n ? QStringView(d + star, n - star).indexOf(u"*/") : qsizetype(-1);
            return found < 0 ? n : star + found + 2;
        }
        if (star >= n)
            return n;
        if (star + 1 < n && d[star + 1] == Ch('/'))
            return star + 2;
        from = star + 1;
    }
}

// The first position from p on (n if none) that a skipper of code must look at (CodeStop).
template <class Ch> inline qsizetype findCodeStop(const Ch* d, qsizetype p, qsizetype n) {
    while (p < n && !(classOf(d[p]) & CodeStop))
        ++p;
    return p;
}
#if defined(__SSE2__)
template <> inline qsizetype findCodeStop(const unsigned char* d, qsizetype p, qsizetype n) {
    using simd::matches;
    for (; p + 16 <= n; p += 16) {
        const __m128i v = simd::load16(d + p);
        const int found = matches(v, '{') | matches(v, '}') | matches(v, '"') | matches(v, '\'') |
                          matches(v, '/') | matches(v, '#');
        if (found)
            return p + std::countr_zero(static_cast<unsigned>(found));
    }
    while (p < n && !(charClasses[d[p]] & CodeStop))
        ++p;
    return p;
}
#endif

// Passes blanks, line breaks and comments (FTEQCC's block comments) from p on.
template <class Ch> inline qsizetype skipBlanksAndComments(const Ch* d, qsizetype p, qsizetype n) {
    for (;;) {
        while (p < n && (classOf(d[p]) & Space))
            ++p;
        if (opensLineComment(d, p, n))
            p = lineCommentEnd(d, p, n);
        else if (opensBlockComment(d, p, n))
            p = blockCommentEnd(d, p, n, Dialect::Fteqcc);
        else
            return p;
    }
}

enum class Tok : quint8 { End, Name, Number, String, Punct };

// `::` is one punctuation token; it is given this code.
constexpr char16_t scopeColons = 1;

struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    char16_t punct = 0; // the character of a punctuation token (scopeColons for `::`)
    Tok type = Tok::End;
    bool unclosed = false; // a string that a line break ended
    bool is(char16_t c) const { return type == Tok::Punct && punct == c; }
};

// Reads the token that starts at p (no blank, no comment; n at the end) into t, and returns
// its end. A character from 0x80 on is a punctuation token of its own.
template <class Ch>
Q_ALWAYS_INLINE qsizetype lexToken(const Ch* d, qsizetype p, qsizetype n, Token& t) {
    t.start = p;
    t.unclosed = false;
    t.punct = 0;
    if (p >= n) {
        t.type = Tok::End;
        t.end = p;
        return p;
    }
    const char16_t c = d[p];
    if (classOf(d[p]) & NameStart) {
        t.type = Tok::Name;
        p = nameEnd(d, p, n);
    } else if (startsNumber(d, p, n)) {
        t.type = Tok::Number;
        p = numberEnd(d, p, n);
    } else if (c == u'"' || c == u'\'') {
        t.type = Tok::String;
        bool closed = false;
        p = quotedEnd(d, p, n, &closed);
        t.unclosed = !closed;
    } else if (c == u':' && p + 1 < n && d[p + 1] == Ch(':')) {
        t.type = Tok::Punct;
        t.punct = scopeColons;
        p += 2;
    } else {
        t.type = Tok::Punct;
        t.punct = c;
        ++p;
    }
    t.end = p;
    return p;
}

// The tokens of a text one after the other, blanks, line breaks and comments passed. `#` and
// `$` lines are read as tokens like any other (the symbol scan reads them as lines).
template <class Ch> class Tokens {
public:
    Tokens(const Ch* data, qsizetype size) : d_(data), n_(size) {}
    // The next token; one of type Tok::End at the end of the text.
    Token next() {
        Token t;
        p_ = lexToken(d_, skipBlanksAndComments(d_, p_, n_), n_, t);
        return t;
    }

private:
    const Ch* d_;
    qsizetype n_;
    qsizetype p_ = 0;
};

inline Tokens<char16_t> tokensOf(QStringView text) {
    return Tokens<char16_t>(text.utf16(), text.size());
}

// A model compiler's `$` line. Both compilers read the word after `$` and its frame names as
// runs of characters split by blanks (a byte from 0x80 on is one), with no comment; FTEQCC
// ends the list at a `,` or `;` and reads the rest of the line as code (id's compiler goes
// wrong there). The names are read up to a comment all the same, so that a note after them is
// no frame.
enum class DollarCommand : quint8 { None, Frame, Other };

// The command of the `$` at p: Frame for `$frame`, Other for a model compiler's other commands,
// None for anything else (a frame used in code, `$stand1`). *end is set past the command word.
template <class Ch>
inline DollarCommand dollarCommand(const Ch* d, qsizetype p, qsizetype n, qsizetype* end) {
    static constexpr std::array<QLatin1StringView, 17> commands = {
        QLatin1StringView("frame"),        QLatin1StringView("cd"),
        QLatin1StringView("origin"),       QLatin1StringView("base"),
        QLatin1StringView("flags"),        QLatin1StringView("scale"),
        QLatin1StringView("skin"),         QLatin1StringView("modelname"),
        QLatin1StringView("framesave"),    QLatin1StringView("framevalue"),
        QLatin1StringView("framerestore"), QLatin1StringView("skingroupstart"),
        QLatin1StringView("skingroupend"), QLatin1StringView("spritename"),
        QLatin1StringView("type"),         QLatin1StringView("load"),
        QLatin1StringView("eyeposition"),
    };
    const qsizetype start = p + 1;
    const qsizetype stop = nameEnd(d, start, n);
    for (const QLatin1StringView word : commands) {
        if (stop - start != word.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < word.size() && same; ++i)
            same = char16_t(d[start + i]) == char16_t(word[i].unicode());
        if (same) {
            *end = stop;
            return word == QLatin1StringView("frame") ? DollarCommand::Frame : DollarCommand::Other;
        }
    }
    return DollarCommand::None;
}

// The next frame name of a `$frame` line from p on, as [start, end): empty (start == end) at
// the line's break, at the text's end, at a `,` or `;` and at a comment, which end the list.
// A run that is not a whole name (`a-b`) is returned as the compilers read it; the caller
// decides what to keep.
template <class Ch>
inline std::pair<qsizetype, qsizetype> nextFrameName(const Ch* d, qsizetype p, qsizetype n) {
    auto blank = [](char16_t c) {
        return c <= u' ' && !isBreak(c);
    };
    auto high = [](char16_t c) {
        return c >= 0x80;
    };
    auto inRun = [&](char16_t c) {
        return c > u' ' && !high(c) && c != u',' && c != u';';
    };
    while (p < n && (blank(char16_t(d[p])) || high(char16_t(d[p]))))
        ++p;
    if (p >= n || !inRun(char16_t(d[p])) || opensLineComment(d, p, n) || opensBlockComment(d, p, n))
        return {p, p};
    const qsizetype start = p;
    while (p < n && inRun(char16_t(d[p])))
        ++p;
    return {start, p};
}

} // namespace tarven::quakec
