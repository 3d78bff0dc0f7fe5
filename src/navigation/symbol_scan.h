// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <utility>
#include <vector>

// The definitions of one QuakeC source, found by a lexer that knows comments, strings, the
// preprocessor and both dialects: the classic one (`float(entity e) name = {`, `.float field;`)
// and FTEQCC's C-like one (`float name(entity e) {`, `class`, `struct`, `enum`). Nothing is
// checked beyond what finding a definition needs: a function's body is skipped, never parsed.
namespace tarven::navigation {

enum class SymbolKind : quint8 {
    Function,  // a body: `= {`, `= [$frame, next] {` or `name(...) {`
    Builtin,   // `= #N`
    Prototype, // a function's declaration without a body
    Field,     // `.type name`
    Global,    // a variable without a value (or declared `var`)
    Constant,  // a variable given a value
    Frame,     // a name of a `$frame` line
    Macro,     // `#define`
    Type,      // `class`, `struct`, `union`, `enum`, `typedef`
    Member,    // a variable of a class or struct
    EnumValue, // a name of an `enum` or `enumflags`
};

// How a kind reads in lists ("function", "field", ...).
QString kindName(SymbolKind kind);

// A symbol's name and line are parts of its file's one string of texts (see FileScan): a
// mod's tens of thousands of symbols then cost a few hundred allocations, not one each. A
// record is kept small: a build's time goes partly into touching the table's fresh memory.
struct Symbol {
    int line = 0;   // counted from 1
    int column = 0; // counted from 1
    int textAt = 0; // where the text starts in the file's texts
    int nameLength = 0;
    // The class, struct or enum the symbol belongs to, as 1 + its place in the file's
    // containers; 0 for the mod's global names.
    int container = 0;
    // Where the name starts in the text, and how many characters follow it there: a text is
    // at most 200 characters around its name (the name whole), so each fits a byte.
    quint8 nameOffset = 0;
    quint8 textTail = 0;
    SymbolKind kind = SymbolKind::Global;

    int nameAt() const { return textAt + nameOffset; }
    int textLength() const { return nameOffset + nameLength + textTail; }
};

struct FileScan {
    QList<Symbol> symbols;
    // The paths of the `#include` lines, in order, as written between the quotes or brackets.
    QStringList includes;
    // The names of the classes, structs and enums the symbols belong to.
    QStringList containers;
    // The texts of the symbols, one after the other: one byte a character (Latin-1) where every
    // character of them is below U+0100, as nearly always; otherwise as UTF-16.
    QByteArray narrowTexts;
    QString wideTexts;
    bool wide = false;

    // Calls f with the characters [at, at + length) of the texts as they are kept.
    template <class F> decltype(auto) withText(int at, int length, F&& f) const {
        if (wide)
            return f(QStringView(wideTexts).mid(at, length));
        return f(QLatin1StringView(narrowTexts).mid(at, length));
    }

    // The line that holds the name, trimmed, at most 200 characters (more only where the name
    // ends further on).
    QString textOf(const Symbol& s) const {
        return withText(s.textAt, s.textLength(), [](auto text) { return text.toString(); });
    }
    QString nameOf(const Symbol& s) const {
        return withText(s.nameAt(), s.nameLength, [](auto name) { return name.toString(); });
    }
    QString containerOf(const Symbol& s) const {
        return s.container > 0 ? containers.at(s.container - 1) : QString();
    }
    // Calls f with the name as it is kept (a QLatin1StringView or a QStringView): a search
    // over many names compares them without a string each.
    template <class F> decltype(auto) withName(const Symbol& s, F&& f) const {
        return withText(s.nameAt(), s.nameLength, std::forward<F>(f));
    }
};

// What a scan grows its lists in before it copies them out at their final size. Scans one
// after the other (a build over a mod's files) that share one never regrow them and leave the
// allocator no holes; the table then holds no unused capacity either.
struct ScanBuffers {
    std::vector<Symbol> symbols;
    std::string narrowTexts;
    QString wideTexts;
    QByteArray bytes; // a file's bytes, read by scanFile
};

// Lines end in CR LF, a lone CR or a lone LF (each is one line break, as the editor counts).
// The bytes are Windows-1252, as the files are.
FileScan scanSymbols(const QByteArray& bytes, ScanBuffers* buffers = nullptr);
FileScan scanSymbols(QStringView text);

} // namespace tarven::navigation
