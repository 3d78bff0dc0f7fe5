// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/symbol_scan.h"

#include "platform/text/text_file.h"
#include "quakec/names.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarven::navigation {

QString kindName(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
        return QStringLiteral("function");
    case SymbolKind::Builtin:
        return QStringLiteral("builtin");
    case SymbolKind::Prototype:
        return QStringLiteral("prototype");
    case SymbolKind::Field:
        return QStringLiteral("field");
    case SymbolKind::Global:
        return QStringLiteral("global");
    case SymbolKind::Constant:
        return QStringLiteral("constant");
    case SymbolKind::Frame:
        return QStringLiteral("frame");
    case SymbolKind::Macro:
        return QStringLiteral("macro");
    case SymbolKind::Type:
        return QStringLiteral("type");
    case SymbolKind::Member:
        return QStringLiteral("member");
    case SymbolKind::EnumValue:
        return QStringLiteral("enum value");
    }
    return QString();
}

namespace {

QString decode(const unsigned char* data, qsizetype size) {
    return text::decodeWindows1252(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), size));
}

QString decode(const char16_t* data, qsizetype size) {
    return QString(reinterpret_cast<const QChar*>(data), size);
}

// What the lexer needs to know of a character, one table lookup for a byte of the file (or a
// UTF-16 unit of the editor's text below 256). Names are the compilers' (quakec/names.h): a
// unit from 0x80 on is in none. Both compilers pass such a byte as a blank; here it is a token
// of its own, so that `float a\xd7b;` declares `a` (as fteqcc does before it reports the
// missing semicolon) rather than `b`, the last name of the head.
enum CharClass : quint8 {
    NameStart = 1,
    NameChar = 2,
    Space = 4,    // passed between tokens: blanks, form feeds, the end-of-file mark, line breaks
    BodyStop = 8, // what a body's skipper must look at: braces, quotes, comments, directives
};

constexpr std::array<quint8, 256> charClasses = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (quakec::isNameStart(char16_t(c)))
            table[c] = NameStart | NameChar;
        else if (quakec::isNameChar(char16_t(c)))
            table[c] = NameChar;
    }
    for (const char c : {' ', '\t', '\f', '\v', '\x1a', '\r', '\n'})
        table[static_cast<unsigned char>(c)] = Space;
    for (const char c : {'{', '}', '"', '\'', '/', '#'})
        table[static_cast<unsigned char>(c)] = BodyStop;
    return table;
}();

quint8 classOf(unsigned char c) {
    return charClasses[c];
}

quint8 classOf(char16_t c) {
    return c < 256 ? charClasses[c] : quint8(0);
}

bool isIdentStart(char16_t c) {
    return classOf(c) & NameStart;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// The searches the lexer spends its time in, over the editor's text one unit at a time and
// over a file's bytes sixteen at a time where the processor has SSE2 (every x86-64 has).

// The first position from p on (n if none) that a body's skipper must look at.
template <class Ch> qsizetype findBodyStop(const Ch* d, qsizetype p, qsizetype n) {
    while (p < n && !(classOf(d[p]) & BodyStop))
        ++p;
    return p;
}

// The first line break from p on (n if none).
template <class Ch> qsizetype findBreak(const Ch* d, qsizetype p, qsizetype n) {
    while (p < n && !isBreak(d[p]))
        ++p;
    return p;
}

// Where the line holding pos starts: after the last line break before it, looked for back to
// `from` at most (from if none).
template <class Ch> qsizetype startOfLine(const Ch* d, qsizetype pos, qsizetype from) {
    while (pos > from && !isBreak(d[pos - 1]))
        --pos;
    return pos;
}

bool hasHighByte(const unsigned char* d, qsizetype size);

// The line breaks in [from, to): CR LF counts once, a lone CR or LF once each.
template <class Ch> qsizetype countBreaks(const Ch* d, qsizetype from, qsizetype to, qsizetype n) {
    qsizetype breaks = 0;
    for (qsizetype i = from; i < to; ++i)
        breaks += d[i] == u'\n' || (d[i] == u'\r' && (i + 1 >= n || d[i + 1] != u'\n'));
    return breaks;
}

#if defined(__SSE2__)
__m128i load16(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

int matches(__m128i v, char c) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
}

template <> qsizetype findBodyStop(const unsigned char* d, qsizetype p, qsizetype n) {
    for (; p + 16 <= n; p += 16) {
        const __m128i v = load16(d + p);
        const int found = matches(v, '{') | matches(v, '}') | matches(v, '"') | matches(v, '\'') |
                          matches(v, '/') | matches(v, '#');
        if (found)
            return p + std::countr_zero(static_cast<unsigned>(found));
    }
    while (p < n && !(charClasses[d[p]] & BodyStop))
        ++p;
    return p;
}

template <> qsizetype startOfLine(const unsigned char* d, qsizetype pos, qsizetype from) {
    for (; pos - 16 >= from; pos -= 16) {
        const __m128i v = load16(d + pos - 16);
        const int found = matches(v, '\r') | matches(v, '\n');
        if (found)
            return pos - 16 + (31 - std::countl_zero(static_cast<unsigned>(found))) + 1;
    }
    while (pos > from && !isBreak(d[pos - 1]))
        --pos;
    return pos;
}

bool hasHighByte(const unsigned char* d, qsizetype size) {
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16)
        if (_mm_movemask_epi8(load16(d + i)))
            return true;
    for (; i < size; ++i)
        if (d[i] >= 0x80)
            return true;
    return false;
}

template <> qsizetype findBreak(const unsigned char* d, qsizetype p, qsizetype n) {
    for (; p + 16 <= n; p += 16) {
        const __m128i v = load16(d + p);
        const int found = matches(v, '\r') | matches(v, '\n');
        if (found)
            return p + std::countr_zero(static_cast<unsigned>(found));
    }
    while (p < n && !isBreak(d[p]))
        ++p;
    return p;
}

template <>
qsizetype countBreaks(const unsigned char* d, qsizetype from, qsizetype to, qsizetype n) {
    qsizetype breaks = 0;
    qsizetype i = from;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // Each lane counts up to 255 breaks before the lanes are summed.
    while (i + 17 <= to) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 17 <= to; ++round, i += 16) {
            const __m128i v = load16(d + i);
            const __m128i crAlone =
                _mm_andnot_si128(_mm_cmpeq_epi8(load16(d + i + 1), lf), _mm_cmpeq_epi8(v, cr));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(v, lf), crAlone));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        breaks += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    for (; i < to; ++i)
        breaks += d[i] == '\n' || (d[i] == '\r' && (i + 1 >= n || d[i + 1] != '\n'));
    return breaks;
}
#else
bool hasHighByte(const unsigned char* d, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (d[i] >= 0x80)
            return true;
    return false;
}
#endif

// Whether the characters keep their meaning as Latin-1 bytes (see FileScan). In a file's bytes
// only 0x80..0x9F do not: Windows-1252 gives them other letters.
bool fitsNarrow(const unsigned char* data, qsizetype size) {
    if (!hasHighByte(data, size))
        return true;
    for (qsizetype i = 0; i < size; ++i)
        if (data[i] >= 0x80 && data[i] < 0xA0)
            return false;
    return true;
}

bool fitsNarrow(const char16_t* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (data[i] >= 0x100)
            return false;
    return true;
}

void appendNarrow(std::string& to, const unsigned char* data, qsizetype size) {
    to.append(reinterpret_cast<const char*>(data), std::size_t(size));
}

void appendNarrow(std::string& to, const char16_t* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        to.push_back(static_cast<char>(data[i]));
}

// Appends without a string of its own where the bytes are plain ASCII, as nearly all are.
void appendDecoded(QString& to, const unsigned char* data, qsizetype size) {
    if (hasHighByte(data, size))
        to.append(decode(data, size));
    else
        to.append(QLatin1StringView(reinterpret_cast<const char*>(data), size));
}

void appendDecoded(QString& to, const char16_t* data, qsizetype size) {
    to.append(QStringView(data, size));
}

enum class Tok : quint8 { End, Ident, Number, String, Punct };

// `::` is one punctuation token; it is given this code.
constexpr char16_t scopeColons = 1;

// Tokens carry no line: the line of the few that are kept is counted when they are (see
// Scanner::locate).
struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    char16_t punct = 0;
    Tok type = Tok::End;
    bool unclosed = false; // a string that a line break ended
    bool is(char16_t c) const { return type == Tok::Punct && punct == c; }
};

enum class Scope : quint8 { File, Aggregate };

// A symbol's text is its trimmed line, cut at this many characters after its start; a name
// further on gets the characters that end with it (the name whole), so a huge generated line
// costs its length once, not once a name.
constexpr qsizetype maxText = 200;
static_assert(maxText <= 255, "a name's offset in its text and the rest after it fit a byte");

template <class Ch> class Scanner {
public:
    Scanner(const Ch* data, qsizetype size) : d_(data), n_(size) {}

    FileScan run(ScanBuffers* buffers) {
        ScanBuffers own;
        grow_ = buffers ? buffers : &own;
        symbolCount_ = 0;
        grow_->narrowTexts.clear();
        grow_->wideTexts.resize(0);
        if (!buffers) {
            // Roomy enough for most sources: few regrowths.
            grow_->symbols.reserve(std::size_t(std::min<qsizetype>(n_ / 32 + 16, 1 << 16)));
            grow_->narrowTexts.reserve(std::size_t(std::min<qsizetype>(n_ / 2 + 64, 1 << 20)));
        }
        parseScope(Scope::File, QString());
        FileScan result;
        result.symbols = QList<Symbol>(grow_->symbols.cbegin(),
                                       grow_->symbols.cbegin() + std::ptrdiff_t(symbolCount_));
        result.wide = out_.wide;
        if (out_.wide)
            result.wideTexts = QString(grow_->wideTexts.constData(), grow_->wideTexts.size());
        else
            result.narrowTexts = QByteArray(grow_->narrowTexts.data(),
                                            static_cast<qsizetype>(grow_->narrowTexts.size()));
        result.includes = std::move(out_.includes);
        result.containers = std::move(out_.containers);
        // A huge file's lists are not kept for the files after it.
        if (grow_->narrowTexts.capacity() > std::size_t(keptCapacity) ||
            grow_->wideTexts.capacity() > keptCapacity) {
            grow_->symbols = {};
            grow_->narrowTexts = {};
            grow_->wideTexts = QString();
        }
        grow_ = nullptr;
        return result;
    }

private:
    static constexpr qsizetype keptCapacity = 1 << 20;

    const Ch* d_;
    qsizetype n_;
    qsizetype p_ = 0;
    // The line of the last symbol kept: the lexer itself never counts lines (a body's lines
    // are passed sixteen bytes at a time); a symbol's line is counted from the one before it.
    qsizetype locatedAt_ = 0;
    int line_ = 1;
    qsizetype lineStart_ = 0;
    // The first character of that line that is no blank (its text starts there).
    qsizetype textLine_ = -1;
    qsizetype textFrom_ = 0;
    // Braces open at the current point. A conditional's later branches start again from the
    // depth its first branch started at, and the depth after the first branch holds after
    // `#endif`: a function whose head differs between the branches (`{` in each) would
    // otherwise leave every later line of the file inside a body.
    int depth_ = 0;
    struct Conditional {
        int atIf;
        int afterFirst;
    };
    std::vector<Conditional> conditionals_;
    FileScan out_;                // the includes, containers and whether the texts are wide
    ScanBuffers* grow_ = nullptr; // the symbols and texts, grown while the scan runs
    std::size_t symbolCount_ = 0; // the symbols of grow_ that are this scan's
    Token pending_;
    bool hasPending_ = false;
    // The tokens of the declaration being read: a head of more than 64 is passed as a
    // statement, so a fixed array holds any, and a token is read straight into its slot.
    class Head {
    public:
        void clear() { size_ = 0; }
        Token& emplace_back() { return tokens_[size_++]; }
        void pop_back() { --size_; }
        std::size_t size() const { return size_; }
        Token& front() { return tokens_[0]; }
        Token& operator[](std::size_t i) { return tokens_[i]; }

    private:
        std::array<Token, 72> tokens_;
        std::size_t size_ = 0;
    };
    Head head_;
    // The containers' places in out_.containers, once there are more than a few; the last one
    // used (1 + its place) is tried first.
    QHash<QString, int> containerAt_;
    int lastContainer_ = 0;

    char16_t at(qsizetype i) const { return i < n_ ? char16_t(d_[i]) : char16_t(0); }

    // The characters from start to end are the word (no string is made for the test).
    bool spells(qsizetype start, qsizetype end, QLatin1StringView word) const {
        if (end - start != word.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i)
            if (char16_t(d_[start + i]) != char16_t(word[i].unicode()))
                return false;
        return true;
    }
    template <std::size_t N>
    bool spellsOneOf(qsizetype start, qsizetype end,
                     const std::array<QLatin1StringView, N>& words) const {
        for (const QLatin1StringView word : words)
            if (spells(start, end, word))
                return true;
        return false;
    }
    bool isWord(const Token& t, QLatin1StringView word) const {
        return t.type == Tok::Ident && spells(t.start, t.end, word);
    }

    // At a line break: passes it (CR LF counts once).
    void passBreak() {
        if (d_[p_] == u'\r' && at(p_ + 1) == u'\n')
            ++p_;
        ++p_;
    }

    // Counts the line of pos (never a line break) from the last position located: symbols
    // come in the order of the text, bar a directive read inside a declaration's head.
    void locate(qsizetype pos) {
        if (pos >= locatedAt_) {
            const qsizetype breaks = countBreaks(d_, locatedAt_, pos, n_);
            if (breaks > 0) {
                line_ += static_cast<int>(breaks);
                lineStart_ = startOfLine(d_, pos, locatedAt_);
            }
        } else {
            const qsizetype breaks = countBreaks(d_, pos, locatedAt_, n_);
            if (breaks > 0) {
                line_ -= static_cast<int>(breaks);
                lineStart_ = startOfLine(d_, pos, 0);
            }
        }
        locatedAt_ = pos;
    }

    void toLineEnd() { p_ = findBreak(d_, p_, n_); }

    void blockComment() {
        p_ += 2;
        for (;;) {
            qsizetype p = p_;
            if constexpr (sizeof(Ch) == 1) {
                const void* star = p < n_ ? std::memchr(d_ + p, '*', std::size_t(n_ - p)) : nullptr;
                p = star ? static_cast<const Ch*>(star) - d_ : n_;
            } else {
                while (p < n_ && d_[p] != u'*')
                    ++p;
            }
            if (p >= n_) {
                p_ = n_;
                return;
            }
            if (at(p + 1) == u'/') {
                p_ = p + 2;
                return;
            }
            p_ = p + 1;
        }
    }

    // A string or a vector literal. A line break ends one that is not closed, so an unpaired
    // quote costs one line, not the rest of the file.
    bool quoted() {
        const Ch* d = d_;
        const qsizetype n = n_;
        qsizetype p = p_;
        const char16_t close = d[p];
        ++p;
        bool closed = false;
        while (p < n) {
            const char16_t c = d[p];
            if (c == close) {
                ++p;
                closed = true;
                break;
            }
            if (isBreak(c))
                break;
            p += (c == u'\\' && p + 1 < n && !isBreak(d[p + 1])) ? 2 : 1;
        }
        p_ = p;
        return closed;
    }

    bool onlyBlanksBefore(qsizetype pos) const {
        while (pos > 0 && (d_[pos - 1] == u' ' || d_[pos - 1] == u'\t'))
            --pos;
        return pos == 0 || isBreak(d_[pos - 1]);
    }

    // A byte at a time: names are short, and a search sixteen bytes at a time made the scan
    // slower.
    qsizetype wordEnd(qsizetype from) const {
        while (from < n_ && (classOf(d_[from]) & NameChar))
            ++from;
        return from;
    }

    void skipBlanks() {
        const Ch* d = d_;
        const qsizetype n = n_;
        qsizetype p = p_;
        while (p < n && (d[p] == u' ' || d[p] == u'\t'))
            ++p;
        p_ = p;
    }

    bool isBlank(qsizetype i) const { return d_[i] == u' ' || d_[i] == u'\t'; }

    int containerIndex(const QString& name) {
        if (name.isEmpty())
            return 0;
        QStringList& known = out_.containers;
        if (lastContainer_ > 0 && known.at(lastContainer_ - 1) == name)
            return lastContainer_;
        // A file names a few classes: looked for in the list; a hash past that.
        constexpr qsizetype few = 16;
        qsizetype at = -1;
        if (known.size() <= few) {
            at = known.indexOf(name);
        } else {
            if (containerAt_.isEmpty())
                for (qsizetype i = 0; i < known.size(); ++i)
                    containerAt_.insert(known.at(i), static_cast<int>(i));
            at = containerAt_.value(name, -1);
        }
        if (at < 0) {
            at = known.size();
            known.append(name);
            if (!containerAt_.isEmpty())
                containerAt_.insert(name, static_cast<int>(at));
        }
        lastContainer_ = static_cast<int>(at + 1);
        return lastContainer_;
    }

    qsizetype textsSize() const {
        return out_.wide ? grow_->wideTexts.size()
                         : static_cast<qsizetype>(grow_->narrowTexts.size());
    }

    // The file's texts turn to UTF-16 at the first character Latin-1 cannot keep.
    void appendText(qsizetype from, qsizetype to) {
        const Ch* data = d_ + from;
        const qsizetype size = to - from;
        if (!out_.wide) {
            if (fitsNarrow(data, size)) {
                appendNarrow(grow_->narrowTexts, data, size);
                return;
            }
            out_.wide = true;
            grow_->wideTexts.append(QLatin1StringView(
                grow_->narrowTexts.data(), static_cast<qsizetype>(grow_->narrowTexts.size())));
            grow_->narrowTexts.clear();
        }
        appendDecoded(grow_->wideTexts, data, size);
    }

    void addSymbol(qsizetype start, qsizetype end, SymbolKind kind, const QString& container) {
        locate(start);
        Symbol s;
        s.container = containerIndex(container);
        s.line = line_;
        s.column = static_cast<int>(start - lineStart_ + 1);
        s.kind = kind;
        // The line's text starts at its first character that is not blank (found once a line).
        if (textLine_ != lineStart_) {
            textLine_ = lineStart_;
            qsizetype from = lineStart_;
            while (from < start && isBlank(from))
                ++from;
            textFrom_ = from;
        }
        qsizetype from = std::min(textFrom_, start);
        // Up to maxText characters from there, never short of the name's end, trailing blanks
        // left out; the line's end is looked for no further than that (so at most maxText
        // characters follow the name).
        const qsizetype limit = std::max(from + maxText, end);
        qsizetype to = findBreak(d_, end, std::min(limit, n_));
        // Blanks before a cut are kept where the line goes on after them.
        qsizetype after = to;
        if (to == limit)
            while (after < n_ && isBlank(after))
                ++after;
        if (to < limit || after >= n_ || isBreak(d_[after]))
            while (to > end && isBlank(to - 1))
                --to;
        // A name that ends further into its line: the maxText characters that end with it
        // (so at most maxText characters come before the name).
        if (end - from > maxText)
            from = std::max(from, std::min(start, end - maxText));
        s.textAt = static_cast<int>(textsSize());
        appendText(from, to);
        s.nameOffset = static_cast<quint8>(start - from);
        s.nameLength = static_cast<int>(end - start);
        s.textTail = static_cast<quint8>(to - end);
        // Grown by hand: push_back's call for every symbol cost more than the record's store.
        std::vector<Symbol>& symbols = grow_->symbols;
        if (symbolCount_ == symbols.size())
            symbols.resize(std::max<std::size_t>(64, symbols.size() * 2));
        symbols[symbolCount_++] = s;
    }
    void addSymbol(const Token& t, SymbolKind kind, const QString& container) {
        addSymbol(t.start, t.end, kind, container);
    }

    // The rest of a preprocessor line, a backslash before the break continuing it.
    void directiveEnd() {
        while (p_ < n_) {
            const char16_t c = d_[p_];
            if (c == u'\r' || c == u'\n') {
                if (p_ > 0 && d_[p_ - 1] == u'\\') {
                    passBreak();
                    continue;
                }
                return;
            }
            if (c == u'/' && at(p_ + 1) == u'*') {
                blockComment();
                continue;
            }
            if (c == u'/' && at(p_ + 1) == u'/') {
                toLineEnd();
                return;
            }
            ++p_;
        }
    }

    void directive() {
        ++p_; // '#'
        skipBlanks();
        const qsizetype nameStart = p_;
        p_ = wordEnd(p_);
        const qsizetype nameEnd = p_;
        auto word = [&](const char* w) {
            return spells(nameStart, nameEnd, QLatin1StringView(w));
        };
        skipBlanks();
        if (word("define")) {
            const qsizetype start = p_;
            const qsizetype end = wordEnd(p_);
            if (end > start && isIdentStart(d_[start]))
                addSymbol(start, end, SymbolKind::Macro, QString());
            p_ = end;
        } else if (word("include")) {
            const char16_t open = at(p_);
            if (open == u'"' || open == u'<') {
                const char16_t close = open == u'"' ? u'"' : u'>';
                const qsizetype start = ++p_;
                while (p_ < n_ && d_[p_] != close && d_[p_] != u'\r' && d_[p_] != u'\n')
                    ++p_;
                out_.includes.append(decode(d_ + start, p_ - start));
            }
        } else if (word("includelist")) {
            includeList();
            return;
        } else if (word("if") || word("ifdef") || word("ifndef")) {
            conditionals_.push_back({depth_, -1});
        } else if (word("else") || word("elif") || word("elifdef") || word("elifndef")) {
            if (!conditionals_.empty()) {
                Conditional& c = conditionals_.back();
                if (c.afterFirst < 0)
                    c.afterFirst = depth_;
                depth_ = c.atIf;
            }
        } else if (word("endif")) {
            if (!conditionals_.empty()) {
                if (conditionals_.back().afterFirst >= 0)
                    depth_ = conditionals_.back().afterFirst;
                conditionals_.pop_back();
            }
        }
        directiveEnd();
    }

    // `#includelist` names one file a line up to `#endlist`.
    void includeList() {
        toLineEnd();
        while (p_ < n_) {
            passBreak();
            skipBlanks();
            const qsizetype start = p_;
            toLineEnd();
            qsizetype end = p_;
            const qsizetype comment = [&] {
                for (qsizetype i = start; i + 1 < end; ++i)
                    if (d_[i] == u'/' && d_[i + 1] == u'/')
                        return i;
                return end;
            }();
            end = comment;
            while (end > start && (d_[end - 1] == u' ' || d_[end - 1] == u'\t'))
                --end;
            const QString name = decode(d_ + start, end - start);
            if (name.startsWith(u'#'))
                return;
            if (!name.isEmpty())
                out_.includes.append(name);
        }
    }

    // A model compiler's `$` line; `$frame` names frames. Any other `$` (a frame reference of
    // a frame function) is code.
    bool dollarLine() {
        const qsizetype start = p_ + 1;
        const qsizetype end = wordEnd(start);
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
        if (!spellsOneOf(start, end, commands))
            return false;
        p_ = end;
        if (spells(start, end, QLatin1StringView("frame"))) {
            while (p_ < n_ && d_[p_] != u'\r' && d_[p_] != u'\n') {
                skipBlanks();
                // Blanks at the line's end: the step past a non-name below must not pass its
                // break.
                if (p_ >= n_ || isBreak(d_[p_]))
                    break;
                if (at(p_) == u'/' && (at(p_ + 1) == u'/' || at(p_ + 1) == u'*'))
                    break;
                const qsizetype nameStart = p_;
                const qsizetype nameEnd = wordEnd(p_);
                if (nameEnd == nameStart) {
                    ++p_;
                    continue;
                }
                addSymbol(nameStart, nameEnd, SymbolKind::Frame, QString());
                p_ = nameEnd;
            }
        }
        toLineEnd();
        return true;
    }

    // Blanks, line breaks, comments, preprocessor lines and `$` lines.
    Q_ALWAYS_INLINE void skipSpace() {
        const Ch* d = d_;
        const qsizetype n = n_;
        qsizetype p = p_;
        while (p < n && (classOf(d[p]) & Space))
            ++p;
        p_ = p;
        if (p < n && (d[p] == u'/' || d[p] == u'#' || d[p] == u'$'))
            skipMoreSpace();
    }

    // What may be passed at a '/', '#' or '$', and the space after it.
    Q_NEVER_INLINE void skipMoreSpace() {
        for (;;) {
            const char16_t c = d_[p_];
            if (c == u'/' && at(p_ + 1) == u'/') {
                toLineEnd();
            } else if (c == u'/' && at(p_ + 1) == u'*') {
                blockComment();
            } else if (c == u'#' && onlyBlanksBefore(p_)) {
                directive();
            } else if (c == u'$' && onlyBlanksBefore(p_) && dollarLine()) {
                // passed
            } else {
                return;
            }
            while (p_ < n_ && (classOf(d_[p_]) & Space))
                ++p_;
            if (p_ >= n_)
                return;
        }
    }

    // Reads the next token into t. A token's fields are stored one by one; a token returned
    // or copied right after is read back as a whole, a load that must wait for all of those
    // stores to finish: where tokens are kept (a declaration's head) they are read in place.
    Q_ALWAYS_INLINE void lex(Token& t) {
        if (hasPending_) {
            hasPending_ = false;
            t = pending_;
            return;
        }
        skipSpace();
        t.start = p_;
        t.unclosed = false;
        t.punct = 0;
        if (p_ >= n_) {
            t.type = Tok::End;
            t.end = p_;
            return;
        }
        const char16_t c = d_[p_];
        if (isIdentStart(c)) {
            t.type = Tok::Ident;
            p_ = wordEnd(p_);
        } else if (isDigit(c) || (c == u'.' && isDigit(at(p_ + 1)))) {
            t.type = Tok::Number;
            while (p_ < n_ && ((classOf(d_[p_]) & NameChar) || d_[p_] == u'.'))
                ++p_;
        } else if (c == u'"' || c == u'\'') {
            t.type = Tok::String;
            t.unclosed = !quoted();
        } else if (c == u':' && at(p_ + 1) == u':') {
            t.type = Tok::Punct;
            t.punct = scopeColons;
            p_ += 2;
        } else {
            t.type = Tok::Punct;
            t.punct = c;
            ++p_;
        }
        t.end = p_;
    }

    Q_ALWAYS_INLINE Token next() {
        Token t;
        lex(t);
        return t;
    }

    void pushBack(const Token& t) {
        pending_ = t;
        hasPending_ = true;
    }

    // Called after a body's `{` was read: passes everything up to its matching `}`.
    void skipBody() {
        const int target = depth_;
        ++depth_;
        while (p_ < n_) {
            // Line breaks are not looked at: the lines of what is kept are counted later.
            p_ = findBodyStop(d_, p_, n_);
            if (p_ >= n_)
                break;
            const char16_t c = d_[p_];
            switch (c) {
            case u'{':
                ++depth_;
                ++p_;
                break;
            case u'}':
                --depth_;
                ++p_;
                if (depth_ <= target) {
                    depth_ = target;
                    return;
                }
                break;
            case u'"':
            case u'\'':
                quoted();
                break;
            case u'/':
                if (at(p_ + 1) == u'/')
                    toLineEnd();
                else if (at(p_ + 1) == u'*')
                    blockComment();
                else
                    ++p_;
                break;
            case u'#':
                if (onlyBlanksBefore(p_)) {
                    directive();
                    if (depth_ <= target) {
                        depth_ = target;
                        return;
                    }
                } else {
                    ++p_;
                }
                break;
            default:
                ++p_;
                break;
            }
        }
        depth_ = target;
    }

    // Passes tokens to the end of a statement: a `;` outside brackets (read) or a `}` that
    // closes the scope (left for the scope to read).
    void skipStatement() {
        int nesting = 0;
        for (;;) {
            const Token t = next();
            if (t.type == Tok::End)
                return;
            if (t.type != Tok::Punct)
                continue;
            if (t.punct == u'(' || t.punct == u'[') {
                ++nesting;
            } else if (t.punct == u')' || t.punct == u']') {
                nesting = std::max(0, nesting - 1);
            } else if (t.punct == u'{') {
                skipBody();
            } else if (t.punct == u'}') {
                pushBack(t);
                return;
            } else if (t.punct == u';' && nesting == 0) {
                return;
            }
        }
    }

    // Passes a variable's value; returns the token after it (`,` or `;`), or a `}` left unread.
    Token skipValue() {
        int nesting = 0;
        for (;;) {
            Token t = next();
            if (t.type == Tok::End)
                return t;
            if (t.unclosed) {
                t.type = Tok::Punct;
                t.punct = u';';
                return t;
            }
            if (t.type != Tok::Punct)
                continue;
            if (t.punct == u'(' || t.punct == u'[' || t.punct == u'{') {
                ++nesting;
            } else if (t.punct == u')' || t.punct == u']' || t.punct == u'}') {
                if (nesting == 0) {
                    pushBack(t);
                    return t;
                }
                --nesting;
            } else if ((t.punct == u',' || t.punct == u';') && nesting == 0) {
                return t;
            }
        }
    }

    static bool isStrayByte(const Token& t) { return t.type == Tok::Punct && t.punct >= 0x80; }

    bool isModifier(const Token& t) const {
        static constexpr std::array<QLatin1StringView, 36> modifiers = {
            QLatin1StringView("var"),          QLatin1StringView("const"),
            QLatin1StringView("static"),       QLatin1StringView("nosave"),
            QLatin1StringView("shared"),       QLatin1StringView("noref"),
            QLatin1StringView("local"),        QLatin1StringView("extern"),
            QLatin1StringView("inline"),       QLatin1StringView("virtual"),
            QLatin1StringView("nonvirtual"),   QLatin1StringView("__inline"),
            QLatin1StringView("optional"),     QLatin1StringView("__unused"),
            QLatin1StringView("__used"),       QLatin1StringView("__weak"),
            QLatin1StringView("__wrap"),       QLatin1StringView("__accumulate"),
            QLatin1StringView("strip"),        QLatin1StringView("public"),
            QLatin1StringView("private"),      QLatin1StringView("protected"),
            QLatin1StringView("__ignore"),     QLatin1StringView("noinline"),
            QLatin1StringView("__deprecated"), QLatin1StringView("unsigned"),
            QLatin1StringView("signed"),       QLatin1StringView("long"),
            QLatin1StringView("short"),        QLatin1StringView("__const"),
            QLatin1StringView("__variant"),    QLatin1StringView("__out"),
            QLatin1StringView("__inout"),      QLatin1StringView("__in"),
            QLatin1StringView("__state"),      QLatin1StringView("__attribute__"),
        };
        // Most heads start with a type word: only the words of the same length and first letter
        // are compared.
        static const auto byLength = [] {
            std::array<std::vector<QLatin1StringView>, 14> table;
            for (const QLatin1StringView word : modifiers)
                table[static_cast<std::size_t>(word.size())].push_back(word);
            return table;
        }();
        const qsizetype length = t.end - t.start;
        if (t.type != Tok::Ident || length < 3 || length > 13)
            return false;
        const char16_t first = d_[t.start];
        for (const QLatin1StringView word : byLength[static_cast<std::size_t>(length)])
            if (char16_t(word[0].unicode()) == first && spells(t.start, t.end, word))
                return true;
        return false;
    }

    QString text(const Token& t) const { return decode(d_ + t.start, t.end - t.start); }

    void parseScope(Scope scope, const QString& container) {
        for (;;) {
            // A declaration's first token is read where its head keeps it (see lex).
            head_.clear();
            lex(head_.emplace_back());
            const Token& t = head_.front();
            if (t.type == Tok::End)
                return;
            if (t.is(u'}')) {
                --depth_;
                if (scope == Scope::Aggregate)
                    return;
                depth_ = 0;
                continue;
            }
            if (t.is(u';'))
                continue;
            if (t.is(u'{')) {
                skipBody();
                continue;
            }
            declaration(scope, container);
        }
    }

    // `enum [name] [: type] { A, B = 2, C }`
    void enumeration(bool typedefed) {
        Token t = next();
        QString name;
        if (t.type == Tok::Ident && !isWord(t, QLatin1StringView("class"))) {
            name = text(t);
            if (!typedefed)
                addSymbol(t, SymbolKind::Type, QString());
            t = next();
        }
        while (t.type != Tok::End && !t.is(u'{') && !t.is(u';'))
            t = next();
        if (!t.is(u'{'))
            return;
        ++depth_;
        bool expectName = true;
        int nesting = 0;
        for (;;) {
            t = next();
            if (t.type == Tok::End)
                return;
            if (t.type == Tok::Ident && expectName && nesting == 0) {
                addSymbol(t, SymbolKind::EnumValue, name);
                expectName = false;
            } else if (t.is(u'(') || t.is(u'[')) {
                ++nesting;
            } else if (t.is(u')') || t.is(u']')) {
                nesting = std::max(0, nesting - 1);
            } else if (t.is(u',') && nesting == 0) {
                expectName = true;
            } else if (t.is(u'}')) {
                --depth_;
                break;
            }
        }
        afterAggregate(typedefed, QString());
    }

    // `class name [: base] { members };`, `struct`, `union`
    void aggregate(bool typedefed) {
        Token t = next();
        QString name;
        if (t.type == Tok::Ident) {
            name = text(t);
            if (!typedefed)
                addSymbol(t, SymbolKind::Type, QString());
            t = next();
        }
        while (t.type != Tok::End && !t.is(u'{') && !t.is(u';') && !t.is(u'}'))
            t = next();
        if (!t.is(u'{')) {
            if (t.is(u'}'))
                pushBack(t);
            return;
        }
        ++depth_;
        parseScope(Scope::Aggregate, name);
        afterAggregate(typedefed, name);
    }

    // The names after an aggregate's closing brace: the type names of a typedef.
    void afterAggregate(bool typedefed, const QString&) {
        for (;;) {
            const Token t = next();
            if (t.type == Tok::End || t.is(u';'))
                return;
            if (t.is(u'}') || t.is(u'{')) {
                pushBack(t);
                return;
            }
            if (typedefed && t.type == Tok::Ident)
                addSymbol(t, SymbolKind::Type, QString());
        }
    }

    // The declaration whose first token heads head_.
    void declaration(Scope scope, const QString& container) {
        Head& head = head_;
        bool isVar = false;
        // A byte from 0x80 on is a blank to the compilers (see charClasses).
        while (isStrayByte(head[0]))
            lex(head[0]);
        while (isModifier(head[0])) {
            if (isWord(head[0], QLatin1StringView("var")))
                isVar = true;
            lex(head[0]);
        }
        if (head[0].type == Tok::Ident) {
            if (isWord(head[0], QLatin1StringView("class")) ||
                isWord(head[0], QLatin1StringView("struct")) ||
                isWord(head[0], QLatin1StringView("union")) ||
                isWord(head[0], QLatin1StringView("entityclass"))) {
                aggregate(false);
                return;
            }
            if (isWord(head[0], QLatin1StringView("enum")) ||
                isWord(head[0], QLatin1StringView("enumflags"))) {
                enumeration(false);
                return;
            }
            if (isWord(head[0], QLatin1StringView("typedef"))) {
                typedefDeclaration();
                return;
            }
        }
        const bool field = head[0].is(u'.');
        if (field)
            lex(head[0]);
        if (head[0].type != Tok::Ident) {
            pushBack(head[0]);
            skipStatement();
            return;
        }

        // The head: every token up to `=`, `;`, `{` or `,` outside brackets.
        int nesting = 0;
        Token term;
        for (;;) {
            // Read straight into its place in the head (see lex): the one left out, the
            // terminator, is copied once.
            Token& slot = head.emplace_back();
            lex(slot);
            // A last declaration without its semicolon still declares.
            if (slot.type == Tok::End) {
                term = slot;
                head.pop_back();
                break;
            }
            if (slot.type == Tok::Punct) {
                const char16_t c = slot.punct;
                if (c == u'(' || c == u'[') {
                    ++nesting;
                } else if (c == u')' || c == u']') {
                    nesting = std::max(0, nesting - 1);
                } else if (c == u'}' || ((c == u'{' || c == u';') && nesting > 0)) {
                    // A brace or semicolon inside brackets: not a declaration's head.
                    pushBack(slot);
                    head.pop_back();
                    if (c != u'}')
                        skipStatement();
                    return;
                } else if (nesting == 0 &&
                           (c == u'=' || c == u';' || c == u'{' || c == u',' || c >= 0x80)) {
                    // After a byte from 0x80 on, as after a missing semicolon, fteqcc has
                    // declared the name before it and reads what follows as a new declaration.
                    term = slot;
                    head.pop_back();
                    break;
                }
            }
            if (head.size() > 64) {
                skipStatement();
                return;
            }
        }

        // Array bounds after the name.
        std::size_t last = head.size() - 1;
        auto matchingOpen = [&](std::size_t close, char16_t open, char16_t shut) -> std::size_t {
            int level = 0;
            for (std::size_t i = close + 1; i-- > 0;) {
                if (head[i].is(shut))
                    ++level;
                else if (head[i].is(open) && --level == 0)
                    return i;
            }
            return head.size();
        };
        if (head[last].is(u']')) {
            const std::size_t open = matchingOpen(last, u'[', u']');
            if (open == head.size() || open == 0) {
                finishUnknown(term);
                return;
            }
            last = open - 1;
        }

        std::size_t nameAt = head.size();
        bool cFunction = false;
        bool functionType = false;
        if (head[last].is(u')')) {
            const std::size_t open = matchingOpen(last, u'(', u')');
            if (open != head.size() && open >= 1 && head[open - 1].type == Tok::Ident &&
                (open >= 2 || scope == Scope::Aggregate)) {
                nameAt = open - 1;
                cFunction = true;
            }
        } else if (head[last].type == Tok::Ident && last >= 1) {
            nameAt = last;
            for (std::size_t i = 0; i < last; ++i)
                if (head[i].is(u'('))
                    functionType = true;
        }
        if (nameAt == head.size()) {
            finishUnknown(term);
            return;
        }
        QString owner = container;
        if (nameAt >= 2 && head[nameAt - 1].is(scopeColons) && head[nameAt - 2].type == Tok::Ident)
            owner = text(head[nameAt - 2]);
        const Token name = head[nameAt];

        if (cFunction || functionType) {
            SymbolKind kind = SymbolKind::Prototype;
            if (field) {
                kind = SymbolKind::Field;
            } else if (term.is(u'{')) {
                addSymbol(name, SymbolKind::Function, owner);
                skipBody();
                return;
            } else if (term.is(u'=')) {
                kind = functionValue();
                addSymbol(name, kind, owner);
                return;
            }
            addSymbol(name, kind, owner);
            if (term.is(u','))
                moreNames(field ? SymbolKind::Field : SymbolKind::Prototype, owner);
            return;
        }

        const SymbolKind plain = field                       ? SymbolKind::Field
                                 : scope == Scope::Aggregate ? SymbolKind::Member
                                 : (term.is(u'=') && !isVar) ? SymbolKind::Constant
                                                             : SymbolKind::Global;
        addSymbol(name, plain, owner);
        if (term.is(u'{')) {
            // An accessor's or property's block.
            skipBody();
            return;
        }
        if (term.is(u'=')) {
            term = skipValue();
            if (!term.is(u','))
                return;
        }
        if (term.is(u',')) {
            const bool global = !field && scope != Scope::Aggregate;
            moreNames(global ? SymbolKind::Global : plain, owner, global && !isVar);
        }
    }

    // After `=` of a function: `#N` (a builtin), a body (with a frame function's
    // `[$frame, next]`), or another function's name.
    SymbolKind functionValue() {
        Token t = next();
        if (t.is(u'#')) {
            skipStatement();
            return SymbolKind::Builtin;
        }
        if (t.is(u'[')) {
            int nesting = 1;
            while (nesting > 0) {
                t = next();
                if (t.type == Tok::End)
                    return SymbolKind::Function;
                if (t.is(u'['))
                    ++nesting;
                else if (t.is(u']'))
                    --nesting;
            }
            t = next();
        }
        if (t.is(u'{')) {
            skipBody();
            return SymbolKind::Function;
        }
        pushBack(t);
        const Token after = skipValue();
        (void)after;
        return SymbolKind::Constant;
    }

    // The further names of `float a, b = 2, c;` (and of fields and prototypes).
    void moreNames(SymbolKind kind, const QString& owner, bool valueMakesConstant = false) {
        for (;;) {
            const Token name = next();
            if (name.type != Tok::Ident) {
                pushBack(name);
                skipStatement();
                return;
            }
            Token t = next();
            if (t.is(u'[')) {
                int nesting = 1;
                while (nesting > 0 && t.type != Tok::End) {
                    t = next();
                    if (t.is(u'['))
                        ++nesting;
                    else if (t.is(u']'))
                        --nesting;
                }
                t = next();
            }
            addSymbol(name, valueMakesConstant && t.is(u'=') ? SymbolKind::Constant : kind, owner);
            if (t.is(u'='))
                t = skipValue();
            if (t.is(u','))
                continue;
            if (!t.is(u';')) {
                if (!t.is(u'}'))
                    pushBack(t);
                skipStatement();
            }
            return;
        }
    }

    void finishUnknown(const Token& term) {
        if (term.is(u'{'))
            skipBody();
        else if (!term.is(u';'))
            skipStatement();
    }

    // `typedef struct {...} name;`, `typedef enum {...} name;`, `typedef float name;`
    void typedefDeclaration() {
        const Token t = next();
        if (isWord(t, QLatin1StringView("struct")) || isWord(t, QLatin1StringView("union")) ||
            isWord(t, QLatin1StringView("class"))) {
            aggregate(true);
            return;
        }
        if (isWord(t, QLatin1StringView("enum")) || isWord(t, QLatin1StringView("enumflags"))) {
            enumeration(true);
            return;
        }
        Token lastIdent;
        Token u = t;
        while (u.type != Tok::End && !u.is(u';')) {
            if (u.is(u'}')) {
                pushBack(u);
                break;
            }
            if (u.type == Tok::Ident)
                lastIdent = u;
            u = next();
        }
        if (lastIdent.type == Tok::Ident)
            addSymbol(lastIdent, SymbolKind::Type, QString());
    }
};

} // namespace

namespace {

constexpr qsizetype scanLimit = std::numeric_limits<int>::max();

} // namespace

FileScan scanSymbols(const QByteArray& bytes, ScanBuffers* buffers) {
    return Scanner<unsigned char>(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  std::min(bytes.size(), scanLimit))
        .run(buffers);
}

FileScan scanSymbols(QStringView text) {
    return Scanner<char16_t>(text.utf16(), std::min(text.size(), scanLimit)).run(nullptr);
}

} // namespace tarven::navigation
