// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "navigation/symbol_scan.h"
#include "platform/text/text_file.h"
#include "quakec/lexer.h"

#include <QHash>

#include <array>
#include <vector>

// The symbol scan's reader of one source: the tokens come from the QuakeC lexer, the reader
// keeps the lines, texts and containers of what it finds. Its lines (comments, directives,
// `$` lines, the bodies it skips) are read in symbol_scan.cpp, its declarations in
// symbol_declarations.cpp; both instantiate it for a file's bytes and for the editor's text.
namespace tarven::navigation::scan {

// Tokens carry no line: the line of the few that are kept is counted when they are (see
// Scanner::locate).
using quakec::scopeColons;
using quakec::Tok;
using quakec::Token;

inline QString decode(const unsigned char* data, qsizetype size) {
    return text::decodeWindows1252(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), size));
}

inline QString decode(const char16_t* data, qsizetype size) {
    return QString(reinterpret_cast<const QChar*>(data), size);
}

enum class Scope : quint8 { File, Aggregate };

// A symbol's text is its trimmed line, cut at this many characters after its start; a name
// further on gets the characters that end with it (the name whole), so a huge generated line
// costs its length once, not once a name.
constexpr qsizetype maxText = 200;
static_assert(maxText <= 255, "a name's offset in its text and the rest after it fit a byte");

template <class Ch> class Scanner {
public:
    Scanner(const Ch* data, qsizetype size) : d_(data), n_(size) {}

    FileScan run(ScanBuffers* buffers);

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
        return t.type == Tok::Name && spells(t.start, t.end, word);
    }

    // At a line break: passes it (CR LF counts once).
    void passBreak() { p_ += quakec::breakLength(d_, p_, n_); }

    void locate(qsizetype pos);

    void toLineEnd() { p_ = quakec::findBreak(d_, p_, n_); }

    void blockComment() { p_ = quakec::blockCommentEnd(d_, p_, n_, quakec::Dialect::Fteqcc); }

    // A string or a vector literal (see quakec::quotedEnd); whether it was closed.
    bool quoted() {
        bool closed = false;
        p_ = quakec::quotedEnd(d_, p_, n_, &closed);
        return closed;
    }

    bool onlyBlanksBefore(qsizetype pos) const {
        while (pos > 0 && quakec::isBlank(char16_t(d_[pos - 1])))
            --pos;
        return pos == 0 || quakec::isBreak(char16_t(d_[pos - 1]));
    }

    qsizetype wordEnd(qsizetype from) const { return quakec::nameEnd(d_, from, n_); }

    void skipBlanks() {
        while (p_ < n_ && quakec::isBlank(char16_t(d_[p_])))
            ++p_;
    }

    bool isBlank(qsizetype i) const { return quakec::isBlank(char16_t(d_[i])); }

    // 1 + the container's place in out_.containers (added where new), 0 for none: most
    // symbols have none, told without a call.
    int containerIndex(const QString& name) {
        return name.isEmpty() ? 0 : namedContainerIndex(name);
    }
    int namedContainerIndex(const QString& name);

    qsizetype textsSize() const {
        return out_.wide ? grow_->wideTexts.size()
                         : static_cast<qsizetype>(grow_->narrowTexts.size());
    }

    void appendText(qsizetype from, qsizetype to);

    void addSymbol(qsizetype start, qsizetype end, SymbolKind kind, const QString& container);
    void addSymbol(const Token& t, SymbolKind kind, const QString& container) {
        addSymbol(t.start, t.end, kind, container);
    }

    void directiveEnd();

    void directive();

    void includeList();

    bool dollarLine();

    // Blanks, line breaks, comments, preprocessor lines and `$` lines.
    Q_ALWAYS_INLINE void skipSpace() {
        const Ch* d = d_;
        const qsizetype n = n_;
        qsizetype p = p_;
        while (p < n && (quakec::classOf(d[p]) & quakec::Space))
            ++p;
        p_ = p;
        if (p < n && (d[p] == u'/' || d[p] == u'#' || d[p] == u'$'))
            skipMoreSpace();
    }

    Q_NEVER_INLINE void skipMoreSpace();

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
        p_ = quakec::lexToken(d_, p_, n_, t);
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

    void skipBody();

    void skipStatement();

    Token skipValue();

    static bool isStrayByte(const Token& t) { return t.type == Tok::Punct && t.punct >= 0x80; }

    bool isModifier(const Token& t) const;

    QString text(const Token& t) const { return decode(d_ + t.start, t.end - t.start); }

    void parseScope(Scope scope, const QString& container);

    void enumeration(bool typedefed);

    void aggregate(bool typedefed);

    void afterAggregate(bool typedefed, const QString&);

    void declaration(Scope scope, const QString& container);

    SymbolKind functionValue();

    void moreNames(SymbolKind kind, const QString& owner, bool valueMakesConstant = false);

    void finishUnknown(const Token& term);

    void typedefDeclaration();
};

} // namespace tarven::navigation::scan
