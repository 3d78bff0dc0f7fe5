// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol scan's declarations: the classic dialect's and FTEQCC's heads, `enum`, `class`,
// `struct`, `union` and `typedef`, each read from the lexer's tokens.
#include "navigation/symbol_scanner.h"

#include <algorithm>

namespace tarven::navigation::scan {

// Called after a body's `{` was read: passes everything up to its matching `}`.
template <class Ch> inline void Scanner<Ch>::skipBody() {
    const int target = depth_;
    ++depth_;
    while (p_ < n_) {
        // Line breaks are not looked at: the lines of what is kept are counted later.
        p_ = quakec::findCodeStop(d_, p_, n_);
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
template <class Ch> inline void Scanner<Ch>::skipStatement() {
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
template <class Ch> inline Token Scanner<Ch>::skipValue() {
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

template <class Ch> inline bool Scanner<Ch>::isModifier(const Token& t) const {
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
    if (t.type != Tok::Name || length < 3 || length > 13)
        return false;
    const char16_t first = d_[t.start];
    for (const QLatin1StringView word : byLength[static_cast<std::size_t>(length)])
        if (char16_t(word[0].unicode()) == first && spells(t.start, t.end, word))
            return true;
    return false;
}

template <class Ch> void Scanner<Ch>::parseScope(Scope scope, const QString& container) {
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
template <class Ch> inline void Scanner<Ch>::enumeration(bool typedefed) {
    Token t = next();
    QString name;
    if (t.type == Tok::Name && !isWord(t, QLatin1StringView("class"))) {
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
        if (t.type == Tok::Name && expectName && nesting == 0) {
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
template <class Ch> inline void Scanner<Ch>::aggregate(bool typedefed) {
    Token t = next();
    QString name;
    if (t.type == Tok::Name) {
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
template <class Ch> inline void Scanner<Ch>::afterAggregate(bool typedefed, const QString&) {
    for (;;) {
        const Token t = next();
        if (t.type == Tok::End || t.is(u';'))
            return;
        if (t.is(u'}') || t.is(u'{')) {
            pushBack(t);
            return;
        }
        if (typedefed && t.type == Tok::Name)
            addSymbol(t, SymbolKind::Type, QString());
    }
}

// The declaration whose first token heads head_.
template <class Ch> inline void Scanner<Ch>::declaration(Scope scope, const QString& container) {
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
    if (head[0].type == Tok::Name) {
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
    if (head[0].type != Tok::Name) {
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
        if (open != head.size() && open >= 1 && head[open - 1].type == Tok::Name &&
            (open >= 2 || scope == Scope::Aggregate)) {
            nameAt = open - 1;
            cFunction = true;
        }
    } else if (head[last].type == Tok::Name && last >= 1) {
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
    if (nameAt >= 2 && head[nameAt - 1].is(scopeColons) && head[nameAt - 2].type == Tok::Name)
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
template <class Ch> inline SymbolKind Scanner<Ch>::functionValue() {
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
template <class Ch>
void Scanner<Ch>::moreNames(SymbolKind kind, const QString& owner, bool valueMakesConstant) {
    for (;;) {
        const Token name = next();
        if (name.type != Tok::Name) {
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

template <class Ch> inline void Scanner<Ch>::finishUnknown(const Token& term) {
    if (term.is(u'{'))
        skipBody();
    else if (!term.is(u';'))
        skipStatement();
}

// `typedef struct {...} name;`, `typedef enum {...} name;`, `typedef float name;`
template <class Ch> inline void Scanner<Ch>::typedefDeclaration() {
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
        if (u.type == Tok::Name)
            lastIdent = u;
        u = next();
    }
    if (lastIdent.type == Tok::Name)
        addSymbol(lastIdent, SymbolKind::Type, QString());
}

// The members defined here, for both kinds of text (symbol_scan.cpp calls parseScope).
template void Scanner<unsigned char>::parseScope(Scope, const QString&);
template void Scanner<char16_t>::parseScope(Scope, const QString&);

} // namespace tarven::navigation::scan
