#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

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
// mod's tens of thousands of symbols then cost a few hundred allocations, not one each.
struct Symbol {
    // The class, struct or enum the symbol belongs to; empty for the mod's global names.
    QString container;
    int line = 0;   // counted from 1
    int column = 0; // counted from 1
    int textAt = 0;
    int textLength = 0;
    int nameAt = 0;
    int nameLength = 0;
    SymbolKind kind = SymbolKind::Global;
};

struct FileScan {
    QList<Symbol> symbols;
    // The paths of the `#include` lines, in order, as written between the quotes or brackets.
    QStringList includes;
    // The texts of the symbols, one after the other.
    QString texts;

    // The line that holds the name, trimmed, at most 200 characters (more only where the name
    // ends further on).
    QStringView textOf(const Symbol& s) const {
        return QStringView(texts).mid(s.textAt, s.textLength);
    }
    QStringView nameOf(const Symbol& s) const {
        return QStringView(texts).mid(s.nameAt, s.nameLength);
    }
};

// What a scan grows its lists in before it copies them out at their final size. Scans one
// after the other (a build over a mod's files) that share one never regrow them and leave the
// allocator no holes; the table then holds no unused capacity either.
struct ScanBuffers {
    QList<Symbol> symbols;
    QString texts;
    QByteArray bytes; // a file's bytes, read by scanFile
};

// Lines end in CR LF, a lone CR or a lone LF (each is one line break, as the editor counts).
// The bytes are Windows-1252, as the files are.
FileScan scanSymbols(const QByteArray& bytes, ScanBuffers* buffers = nullptr);
FileScan scanSymbols(QStringView text);

} // namespace tarven::navigation
