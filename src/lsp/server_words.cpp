// SPDX-License-Identifier: GPL-3.0-or-later
// What an answer is about: the name at a request's position, its document, where a location
// is, and the entry of the reference pages for a builtin.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "navigation/mod_index.h"
#include "platform/error.h"
#include "platform/text/text_file.h"
#include "quakec/names.h"
#include "reference/reference_pages.h"

#include <QFileInfo>
#include <algorithm>

namespace tarven::lsp {

using navigation::FileSymbols;
using navigation::Location;
using navigation::Symbol;
using navigation::SymbolKind;
using navigation::SymbolTable;

// ---- What an answer is about ----

std::optional<std::pair<Server::Target, Server::Word>>
Server::nameAsked(const QJsonValue& id, const QJsonObject& params, const QJsonValue& none) {
    std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, none);
        return std::nullopt;
    }
    Word word = wordAt(target->doc, positionFrom(params.value(QLatin1String("position"))));
    if (word.name.isEmpty()) {
        reply(id, none);
        return std::nullopt;
    }
    return std::pair{std::move(*target), std::move(word)};
}

void Server::withDefinitions(const QJsonValue& id, const QJsonObject& params,
                             const QJsonValue& none, DefinitionsRun run) {
    auto asked = nameAsked(id, params, none);
    if (!asked)
        return;
    Mod* const mod = asked->first.mod;
    whenReady(mod, [this, id, asked = std::move(*asked), run = std::move(run)] {
        if (!stillAsked(id))
            return;
        const SymbolTable& table = tableOf(asked.first.mod);
        run(asked.first, asked.second, table,
            table.definitionsOf(asked.second.name, asked.first.live.get()));
    });
}

std::optional<Server::Target> Server::targetOf(const QJsonObject& params) {
    const QString uri = params.value(QLatin1String("textDocument"))
                            .toObject()
                            .value(QLatin1String("uri"))
                            .toString();
    if (uri.isEmpty())
        return std::nullopt;
    Target target;
    target.uri = uri;
    if (auto it = open_.find(uri); it != open_.end()) {
        target.path = it->path;
        target.doc = it->doc;
        target.mod = it->mod;
        if (it->path.isEmpty())
            target.live = symbolsOf(it.value());
        return target;
    }
    target.path = pathOfUri(uri);
    if (target.path.isEmpty() || !QFileInfo(target.path).isFile())
        return std::nullopt;
    try {
        target.doc.setText(text::readTextFile(target.path));
    } catch (const TarvenError&) {
        return std::nullopt;
    }
    target.mod = modForPath(target.path);
    return target;
}

Server::Word Server::wordAt(const Document& doc, Position position) const {
    Word word;
    const QStringView line = doc.line(position.line);
    const int column = columnOf(line, position.character, encoding_);
    const quakec::NameSpan span = quakec::nameSpanAt(line, column);
    if (span.isEmpty())
        return word;
    word.name = line.mid(span.start, span.length).toString();
    word.line = position.line;
    word.start = int(span.start);
    word.end = int(span.end());
    return word;
}

const Document* Server::textOf(const QString& path, QHash<QString, Document>& cache) const {
    for (const Open& open : open_)
        if (open.path == path && !path.isEmpty())
            return &open.doc;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QString text;
        try {
            text = text::readTextFile(path);
        } catch (const TarvenError&) {
        }
        it = cache.insert(path, Document(std::move(text)));
    }
    return &it.value();
}

QJsonObject Server::locationJson(const QString& path, const QString& uriIfNoFile, int line,
                                 int column, int length, QHash<QString, Document>& cache,
                                 bool uriFromPath) const {
    Position start{std::max(0, line - 1), std::max(0, column - 1)};
    Position end{start.line, start.character + length};
    // A column counts QChars; only UTF-8 needs the line to count its units.
    if (encoding_ == Encoding::Utf8 || path.isEmpty()) {
        const Document* doc = nullptr;
        if (path.isEmpty()) {
            const auto it = open_.constFind(uriIfNoFile);
            doc = it != open_.cend() ? &it->doc : nullptr;
        } else {
            doc = textOf(path, cache);
        }
        if (doc) {
            const QStringView text = doc->line(start.line);
            start.character = unitsOf(text, column - 1, encoding_);
            end.character = unitsOf(text, column - 1 + length, encoding_);
        }
    }
    return {{QStringLiteral("uri"), path.isEmpty() || !uriFromPath ? uriIfNoFile : uriOfPath(path)},
            {QStringLiteral("range"), rangeJson(start, end)}};
}

bool Server::boundByEngine(const SymbolTable& table, const Location& location,
                           const FileSymbols* live) const {
    if (location.symbol.kind == SymbolKind::Builtin)
        return true;
    if (location.name == u"end_sys_globals" || location.name == u"end_sys_fields")
        return true;
    const bool field = location.symbol.kind == SymbolKind::Field;
    const bool global = location.symbol.kind == SymbolKind::Global ||
                        location.symbol.kind == SymbolKind::Constant ||
                        location.symbol.kind == SymbolKind::Prototype ||
                        location.symbol.kind == SymbolKind::Function;
    if (!field && !global)
        return false;
    navigation::FileSymbolsPtr kept;
    const FileSymbols* file = nullptr;
    if (live && live->path == location.path) {
        file = live;
    } else {
        kept = table.file(location.path);
        file = kept.get();
    }
    if (!file)
        return false;
    // The engine reads the system globals and fields by their order up to these markers.
    const QLatin1StringView marker =
        field ? QLatin1StringView("end_sys_fields") : QLatin1StringView("end_sys_globals");
    for (const Symbol& symbol : file->symbols) {
        if (file->withName(symbol, [&](auto name) { return name == marker; }))
            return std::pair(location.symbol.line, location.symbol.column) <
                   std::pair(symbol.line, symbol.column);
    }
    return false;
}

QString Server::referenceEntryOf(const QString& name) {
    if (!referencePagesRead_) {
        referencePages_ = reference::shippedPages();
        referencePagesRead_ = true;
    }
    const reference::ReferenceEntry entry = reference::findReferenceEntry(referencePages_, name);
    // Only a line that declares the name is its entry: a local or a parameter that the pages
    // merely mention in prose or in an example has none.
    if (entry.page < 0 || !entry.declares)
        return QString();
    const auto indentOf = [](QStringView line) {
        qsizetype i = 0;
        while (i < line.size() && line[i].isSpace())
            ++i;
        return i;
    };
    for (const reference::ReferencePage& page : std::as_const(referencePages_)) {
        if (page.page != entry.page)
            continue;
        // The entry's line and the lines indented deeper below it: its description. The pages
        // list builtins and fields one under another, so the next line at the entry's own depth
        // is the next entry, not part of this one.
        const QStringList lines = page.text.split(u'\n');
        const qsizetype depth = indentOf(lines.value(entry.line));
        QStringList taken;
        for (int i = entry.line; i < lines.size() && taken.size() < 12; ++i) {
            if (i > entry.line &&
                (lines.at(i).trimmed().isEmpty() || indentOf(lines.at(i)) <= depth))
                break;
            taken << lines.at(i).trimmed();
        }
        return taken.join(u'\n');
    }
    return QString();
}

} // namespace tarven::lsp
