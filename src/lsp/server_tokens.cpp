// SPDX-License-Identifier: GPL-3.0-or-later
// The semantic tokens of a document: each name coloured by what it names.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "editor/colour_ranges.h"
#include "navigation/mod_index.h"
#include "platform/text/text_file.h"
#include "quakec/lexer.h"

#include <algorithm>

namespace tarven::lsp {

using navigation::FileSymbols;
using navigation::Symbol;
using navigation::SymbolKind;
using navigation::SymbolTable;

void Server::semanticTokens(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonObject{{QStringLiteral("data"), QJsonArray()}});
        return;
    }
    whenReady(target->mod, [this, id, target = *target] {
        if (!stillAsked(id))
            return;
        enum : quint8 { None = 0, Type = 1, Comment, String, Function, Field };
        const Document& doc = target.doc;
        // The colouring works on text whose line breaks are one '\n' each; the classes are
        // laid back on the document's own text by line and column.
        const QString plain = text::normalizeLineBreaks(doc.text());
        std::vector<quint8> classes(plain.size(), None);
        const editor::Colouring colouring = editor::colourRanges(plain);
        // The names of the mod's functions and fields.
        QHash<QString, quint8> names;
        const SymbolTable& table = tableOf(target.mod);
        auto collect = [&](const FileSymbols& file) {
            for (const Symbol& symbol : file.symbols) {
                const quint8 c =
                    isFunction(symbol.kind) ? Function
                    : (symbol.kind == SymbolKind::Field || symbol.kind == SymbolKind::Member)
                        ? Field
                        : None;
                if (c != None)
                    names.insert(file.nameOf(symbol), c);
            }
        };
        for (const navigation::FileSymbolsPtr& file : table.files())
            collect(*file);
        if (target.live)
            collect(*target.live);
        // Names first, strings over them, type words over those, comments over everything. The
        // tokens are the lexer's, so a name is what the compilers and the index take as one;
        // the comments it passes over are marked by the colouring's green spans below.
        const qsizetype n = plain.size();
        quakec::Tokens<char16_t> tokens = quakec::tokensOf(plain);
        for (quakec::Token t = tokens.next(); t.type != quakec::Tok::End; t = tokens.next()) {
            if (t.type == quakec::Tok::String && plain[t.start] == u'"') {
                std::fill(classes.begin() + t.start, classes.begin() + t.end, String);
            } else if (t.type == quakec::Tok::Name) {
                const auto it = names.constFind(plain.mid(t.start, t.end - t.start));
                if (it != names.cend())
                    std::fill(classes.begin() + t.start, classes.begin() + t.end, it.value());
            }
        }
        for (const editor::Span& span : colouring.bold)
            for (int i = span.start; i < span.end() && i < n; ++i)
                if (classes[i] != String)
                    classes[i] = Type;
        for (const editor::Span& span : colouring.green)
            std::fill(classes.begin() + std::min<qsizetype>(span.start, n),
                      classes.begin() + std::min<qsizetype>(span.end(), n), Comment);
        QJsonArray data;
        int lastLine = 0;
        int lastStart = 0;
        int line = 0;
        qsizetype lineStart = 0;
        auto emitToken = [&](qsizetype from, qsizetype to, quint8 c) {
            const QStringView lineText = QStringView(plain).mid(lineStart);
            const int start = unitsOf(lineText, int(from - lineStart), encoding_);
            const int end = unitsOf(lineText, int(to - lineStart), encoding_);
            data.append(line - lastLine);
            data.append(line == lastLine ? start - lastStart : start);
            data.append(end - start);
            data.append(int(c) - 1);
            data.append(0);
            lastLine = line;
            lastStart = start;
        };
        // One token a run of one class on a line: tokens never span a line break.
        for (qsizetype i = 0; i < n;) {
            if (plain[i] == u'\n') {
                ++line;
                lineStart = ++i;
                continue;
            }
            const quint8 c = classes[i];
            qsizetype j = i + 1;
            while (j < n && plain[j] != u'\n' && classes[j] == c)
                ++j;
            if (c != None)
                emitToken(i, j, c);
            i = j;
        }
        reply(id, QJsonObject{{QStringLiteral("data"), data}});
    });
}

} // namespace tarven::lsp
