// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/symbol_scan.h"

#include "navigation/symbol_scanner.h"

#include <algorithm>
#include <limits>
#include <string>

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

namespace scan {

namespace {

// Whether the characters keep their meaning as Latin-1 bytes (see FileScan). In a file's bytes
// only 0x80..0x9F do not: Windows-1252 gives them other letters.
bool fitsNarrow(const unsigned char* data, qsizetype size) {
    if (!quakec::hasHighByte(data, size))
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
    if (quakec::hasHighByte(data, size))
        to.append(decode(data, size));
    else
        to.append(QLatin1StringView(reinterpret_cast<const char*>(data), size));
}

void appendDecoded(QString& to, const char16_t* data, qsizetype size) {
    to.append(QStringView(data, size));
}

} // namespace

template <class Ch> FileScan Scanner<Ch>::run(ScanBuffers* buffers) {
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

// Counts the line of pos (never a line break) from the last position located: symbols
// come in the order of the text, bar a directive read inside a declaration's head.
template <class Ch> inline void Scanner<Ch>::locate(qsizetype pos) {
    if (pos >= locatedAt_) {
        const qsizetype breaks = quakec::countBreaks(d_, locatedAt_, pos, n_);
        if (breaks > 0) {
            line_ += static_cast<int>(breaks);
            lineStart_ = quakec::startOfLine(d_, pos, locatedAt_);
        }
    } else {
        const qsizetype breaks = quakec::countBreaks(d_, pos, locatedAt_, n_);
        if (breaks > 0) {
            line_ -= static_cast<int>(breaks);
            lineStart_ = quakec::startOfLine(d_, pos, 0);
        }
    }
    locatedAt_ = pos;
}

template <class Ch> int Scanner<Ch>::namedContainerIndex(const QString& name) {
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

// The file's texts turn to UTF-16 at the first character Latin-1 cannot keep.
template <class Ch> inline void Scanner<Ch>::appendText(qsizetype from, qsizetype to) {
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

template <class Ch>
void Scanner<Ch>::addSymbol(qsizetype start, qsizetype end, SymbolKind kind,
                            const QString& container) {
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
    qsizetype to = quakec::findBreak(d_, end, std::min(limit, n_));
    // Blanks before a cut are kept where the line goes on after them.
    qsizetype after = to;
    if (to == limit)
        while (after < n_ && isBlank(after))
            ++after;
    if (to < limit || after >= n_ || quakec::isBreak(char16_t(d_[after])))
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

// The rest of a preprocessor line, a backslash before the break continuing it.
template <class Ch> inline void Scanner<Ch>::directiveEnd() {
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

template <class Ch> void Scanner<Ch>::directive() {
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
        if (end > start && (quakec::classOf(d_[start]) & quakec::NameStart))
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
template <class Ch> inline void Scanner<Ch>::includeList() {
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

// A model compiler's `$` line; `$frame` names frames (the runs the compilers read that are
// whole names: `a-b` is one frame to them, which no name in code reaches). Any other `$` (a
// frame used in a frame function) is code.
template <class Ch> inline bool Scanner<Ch>::dollarLine() {
    qsizetype end = p_;
    const quakec::DollarCommand command = quakec::dollarCommand(d_, p_, n_, &end);
    if (command == quakec::DollarCommand::None)
        return false;
    p_ = end;
    if (command == quakec::DollarCommand::Frame) {
        for (;;) {
            const auto [start, stop] = quakec::nextFrameName(d_, p_, n_);
            p_ = stop;
            if (start == stop)
                break;
            if ((quakec::classOf(d_[start]) & quakec::NameStart) &&
                quakec::nameEnd(d_, start, stop) == stop)
                addSymbol(start, stop, SymbolKind::Frame, QString());
        }
    }
    toLineEnd();
    return true;
}

// What may be passed at a '/', '#' or '$', and the space after it.
template <class Ch> void Scanner<Ch>::skipMoreSpace() {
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
        while (p_ < n_ && (quakec::classOf(d_[p_]) & quakec::Space))
            ++p_;
        if (p_ >= n_)
            return;
    }
}

// The members defined here, for both kinds of text (symbol_declarations.cpp calls them).
#define TARVEN_SCAN_MEMBERS(Ch)                                                                    \
    template FileScan Scanner<Ch>::run(ScanBuffers*);                                              \
    template void Scanner<Ch>::addSymbol(qsizetype, qsizetype, SymbolKind, const QString&);        \
    template void Scanner<Ch>::directive();                                                        \
    template void Scanner<Ch>::skipMoreSpace();
TARVEN_SCAN_MEMBERS(unsigned char)
TARVEN_SCAN_MEMBERS(char16_t)
#undef TARVEN_SCAN_MEMBERS

} // namespace scan

namespace {

constexpr qsizetype scanLimit = std::numeric_limits<int>::max();

} // namespace

FileScan scanSymbols(const QByteArray& bytes, ScanBuffers* buffers) {
    return scan::Scanner<unsigned char>(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        std::min(bytes.size(), scanLimit))
        .run(buffers);
}

FileScan scanSymbols(QStringView text) {
    return scan::Scanner<char16_t>(text.utf16(), std::min(text.size(), scanLimit)).run(nullptr);
}

} // namespace tarven::navigation
