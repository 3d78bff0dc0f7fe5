// SPDX-License-Identifier: GPL-3.0-or-later
// Definition, references, a document's symbols, the workspace's symbols and the highlights of
// a name in its document.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "navigation/mod_index.h"
#include "navigation/text_search.h"

#include <QDir>
#include <QJsonDocument>
#include <algorithm>

namespace tarven::lsp {

using navigation::FileSymbols;
using navigation::Location;
using navigation::ModIndex;
using navigation::Symbol;
using navigation::SymbolKind;

namespace {

// The protocol's symbol kinds.
int symbolKindOf(const Symbol& symbol, const FileSymbols& file) {
    switch (symbol.kind) {
    case SymbolKind::Function:
    case SymbolKind::Builtin:
    case SymbolKind::Prototype:
        return symbol.container ? 6 : 12; // Method inside a class, else Function
    case SymbolKind::Field:
    case SymbolKind::Member:
        return 8;
    case SymbolKind::Global:
        return 13;
    case SymbolKind::Constant:
    case SymbolKind::Macro:
        return 14;
    case SymbolKind::Frame:
    case SymbolKind::EnumValue:
        return 22;
    case SymbolKind::Type: {
        const QString text = file.textOf(symbol);
        if (text.startsWith(QLatin1String("enum")))
            return 10;
        if (text.startsWith(QLatin1String("struct")) || text.startsWith(QLatin1String("union")))
            return 23;
        return 5;
    }
    }
    return 13;
}

} // namespace

// ---- Answers ----

void Server::definition(const QJsonValue& id, const QJsonObject& params, bool declaration) {
    withDefinitions(
        id, params, QJsonValue::Null,
        [this, id, declaration](const Target& target, const Word&, const navigation::SymbolTable&,
                                const QList<Location>& found) {
            QList<Location> chosen;
            for (const Location& l : found)
                if ((l.symbol.kind == SymbolKind::Prototype) == declaration)
                    chosen << l;
            if (chosen.isEmpty())
                chosen = found;
            QHash<QString, Document> cache;
            QJsonArray locations;
            for (const Location& l : chosen)
                locations.append(locationJson(l.path, target.uri, l.symbol.line, l.symbol.column,
                                              l.symbol.nameLength, cache));
            reply(id, locations);
        });
}

void Server::references(const QJsonValue& id, const QJsonObject& params) {
    const auto asked = nameAsked(id, params, QJsonArray());
    if (!asked)
        return;
    const Target* target = &asked->first;
    const Word& word = asked->second;
    const bool withDeclaration = params.value(QLatin1String("context"))
                                     .toObject()
                                     .value(QLatin1String("includeDeclaration"))
                                     .toBool(true);
    if (!target->mod) {
        // A text that is no file's: its own uses only.
        QJsonArray locations;
        for (const navigation::TextHit& hit :
             navigation::referencesInText(target->doc.text(), word.name)) {
            QHash<QString, Document> cache;
            locations.append(locationJson(QString(), target->uri, hit.line, hit.column,
                                          int(word.name.size()), cache));
        }
        reply(id, locations);
        return;
    }
    Mod* mod = target->mod;
    whenReady(mod, [this, id, mod, word, withDeclaration, target = *target] {
        if (!stillAsked(id))
            return;
        QSet<QString> declarations;
        if (!withDeclaration)
            for (const Location& l : tableOf(mod).definitionsOf(word.name, target.live.get()))
                declarations.insert(
                    QStringLiteral("%1:%2:%3").arg(l.path).arg(l.symbol.line).arg(l.symbol.column));
        mod->index->search(
            ModIndex::Search::References, word.name, openTexts(mod),
            [this, id, word, declarations](const ModIndex::Found& found) {
                // Thousands of places: the answer's text is written directly (building and
                // writing a JSON object a place cost over three times as long), each file's URI
                // made once.
                QHash<QString, Document> cache;
                QHash<QString, QByteArray> uris;
                QByteArray locations = "[";
                locations.reserve(found.entries.size() * 160);
                for (const ResultEntry& entry : found.entries) {
                    const QString path = QDir::fromNativeSeparators(entry.path);
                    if (!declarations.isEmpty() &&
                        declarations.contains(
                            QStringLiteral("%1:%2:%3").arg(path).arg(entry.line).arg(entry.column)))
                        continue;
                    auto uri = uris.find(path);
                    if (uri == uris.end()) {
                        QByteArray quoted = QJsonDocument(QJsonArray{uriOfPath(path)})
                                                .toJson(QJsonDocument::Compact);
                        uri = uris.insert(path, quoted.mid(1, quoted.size() - 2));
                    }
                    const int line = std::max(0, entry.line - 1);
                    int start = std::max(0, entry.column - 1);
                    int end = start + int(word.name.size());
                    if (encoding_ == Encoding::Utf8) {
                        const QStringView text = textOf(path, cache)->line(line);
                        end = unitsOf(text, end, encoding_);
                        start = unitsOf(text, start, encoding_);
                    }
                    if (locations.size() > 1)
                        locations += ',';
                    locations += "{\"range\":{\"end\":{\"character\":";
                    locations += QByteArray::number(end);
                    locations += ",\"line\":";
                    locations += QByteArray::number(line);
                    locations += "},\"start\":{\"character\":";
                    locations += QByteArray::number(start);
                    locations += ",\"line\":";
                    locations += QByteArray::number(line);
                    locations += "}},\"uri\":";
                    locations += uri.value();
                    locations += '}';
                }
                locations += ']';
                replyRaw(id, locations);
            });
    });
}

void Server::documentSymbol(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonArray());
        return;
    }
    std::shared_ptr<const FileSymbols> symbols = target->live;
    if (!symbols) {
        const auto it = open_.find(target->uri);
        if (it != open_.end()) {
            symbols = symbolsOf(it.value());
        } else {
            auto scanned = std::make_shared<FileSymbols>();
            static_cast<navigation::FileScan&>(*scanned) =
                navigation::scanSymbols(target->doc.text());
            symbols = std::move(scanned);
        }
    }
    const Document& doc = target->doc;
    struct Node {
        QJsonObject symbol;
        int lastLine = 0;
        QJsonArray children;
    };
    QList<Node> top;
    // The container a member belongs to: the last type of its name declared before it.
    QHash<QString, int> containerAt;
    for (const Symbol& symbol : symbols->symbols) {
        const Position start = doc.fromColumn(symbol.line, symbol.column, encoding_);
        const QStringView lineText = doc.line(start.line);
        const Position nameEnd =
            doc.fromColumn(symbol.line, symbol.column + symbol.nameLength, encoding_);
        const Position lineEnd{start.line, unitsOf(lineText, int(lineText.size()), encoding_)};
        QJsonObject item{
            {QStringLiteral("name"), symbols->nameOf(symbol)},
            {QStringLiteral("detail"), symbols->textOf(symbol)},
            {QStringLiteral("kind"), symbolKindOf(symbol, *symbols)},
            {QStringLiteral("range"), rangeJson({start.line, 0}, lineEnd)},
            {QStringLiteral("selectionRange"), rangeJson(start, nameEnd)},
        };
        const QString container = symbols->containerOf(symbol);
        const auto parent = containerAt.constFind(container);
        if (symbol.container > 0 && parent != containerAt.cend()) {
            Node& node = top[parent.value()];
            node.children.append(item);
            node.lastLine = std::max(node.lastLine, start.line);
            continue;
        }
        if (symbol.kind == SymbolKind::Type)
            containerAt.insert(symbols->nameOf(symbol), int(top.size()));
        top.append({item, start.line, {}});
    }
    QJsonArray result;
    for (Node& node : top) {
        if (!node.children.isEmpty()) {
            const QJsonObject range = node.symbol.value(QLatin1String("range")).toObject();
            const QStringView last = doc.line(node.lastLine);
            node.symbol.insert(
                QStringLiteral("range"),
                rangeJson(positionFrom(range.value(QLatin1String("start"))),
                          {node.lastLine, unitsOf(last, int(last.size()), encoding_)}));
            node.symbol.insert(QStringLiteral("children"), node.children);
        }
        result.append(node.symbol);
    }
    reply(id, result);
}

void Server::workspaceSymbol(const QJsonValue& id, const QJsonObject& params) {
    const QString query = params.value(QLatin1String("query")).toString();
    QList<Mod*> mods;
    for (const QString& root : std::as_const(workspaceRoots_))
        mods << modOf(root);
    if (mods.isEmpty())
        for (auto& [root, mod] : mods_)
            mods << mod.get();
    // As Ctrl+T lists them, and as many.
    constexpr int shown = 200;
    auto answer = [this, id, query, mods] {
        if (!stillAsked(id))
            return;
        QHash<QString, Document> cache;
        QJsonArray result;
        for (Mod* mod : mods) {
            const QList<Location> found = tableOf(mod).matching(query, shown);
            for (const Location& l : found) {
                if (result.size() >= shown)
                    break;
                QJsonObject item{
                    {QStringLiteral("name"), l.name},
                    {QStringLiteral("kind"), int(isFunction(l.symbol.kind)               ? 12
                                                 : l.symbol.kind == SymbolKind::Field    ? 8
                                                 : l.symbol.kind == SymbolKind::Constant ? 14
                                                 : l.symbol.kind == SymbolKind::Type     ? 5
                                                                                         : 13)},
                    {QStringLiteral("location"),
                     locationJson(l.path, QString(), l.symbol.line, l.symbol.column,
                                  l.symbol.nameLength, cache)},
                };
                if (!l.container.isEmpty())
                    item.insert(QStringLiteral("containerName"), l.container);
                result.append(item);
            }
        }
        reply(id, result);
    };
    // Every mod's index is waited for, one after the other.
    auto chain = std::make_shared<std::function<void(int)>>();
    *chain = [this, mods, answer, chain](int at) {
        if (at >= mods.size()) {
            answer();
            *chain = nullptr; // the cycle through the capture is broken
            return;
        }
        whenReady(mods.at(at), [chain, at] {
            if (*chain)
                (*chain)(at + 1);
        });
    };
    (*chain)(0);
}

void Server::documentHighlight(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonArray());
        return;
    }
    const Word word = wordAt(target->doc, positionFrom(params.value(QLatin1String("position"))));
    QJsonArray highlights;
    if (!word.name.isEmpty()) {
        for (const navigation::TextHit& hit :
             navigation::referencesInText(target->doc.text(), word.name)) {
            const Position start = target->doc.fromColumn(hit.line, hit.column, encoding_);
            const Position end =
                target->doc.fromColumn(hit.line, hit.column + int(word.name.size()), encoding_);
            highlights.append(QJsonObject{{QStringLiteral("range"), rangeJson(start, end)},
                                          {QStringLiteral("kind"), 1}});
        }
    }
    reply(id, highlights);
}

} // namespace tarven::lsp
