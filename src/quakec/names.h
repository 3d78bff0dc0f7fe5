// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringView>

// What a QuakeC name is, for every reader of QuakeC in the program: the index, the word under
// the caret, references, find in files and the language server decide it here alone.
//
// A name is what both compilers (id's qcc and fteqcc) lex as one: it starts with an ASCII letter
// or `_` and goes on with ASCII letters, digits and `_`. Neither takes a byte from 0x80 on into
// a name: both pass it as they pass a blank, so `a×b` is the two names `a` and `b`, and `café`
// (in Windows-1252 or UTF-8) is the name `caf`. `::` (fteqcc's class scope) is punctuation
// between two names, never part of one. A run of name characters that starts with a digit is
// a number (fteqcc reads `0x1F` whole) and holds no name.
namespace tarven::quakec {

constexpr bool isNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

constexpr bool isNameChar(char16_t c) {
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

constexpr bool isNameStart(QChar c) {
    return isNameStart(c.unicode());
}

constexpr bool isNameChar(QChar c) {
    return isNameChar(c.unicode());
}

// Where a name lies in a text: empty (length 0) where there is none.
struct NameSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
    bool isEmpty() const { return length == 0; }
    friend bool operator==(const NameSpan&, const NameSpan&) = default;
};

// Whether the whole text is one name.
bool isName(QStringView text);

// The name at a column (counted from 0) of a line: the one the column is on, or the one just
// before it (a caret just past a name's end is still on it). Empty where there is none, and on
// a number.
NameSpan nameSpanAt(QStringView line, qsizetype column);
QString nameAt(QStringView line, qsizetype column);

// The first name that starts at or after `from` (taken to be between two tokens), skipping
// numbers whole; empty at the end of the text.
NameSpan nextName(QStringView text, qsizetype from);

} // namespace tarven::quakec
