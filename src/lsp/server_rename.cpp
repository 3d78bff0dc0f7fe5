// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming a name everywhere the mod uses it, and the check before it.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "navigation/mod_index.h"
#include "quakec/names.h"

#include <QDir>

namespace tarven::lsp {

using navigation::Location;
using navigation::ModIndex;
using navigation::SymbolTable;

void Server::prepareRename(const QJsonValue& id, const QJsonObject& params) {
    withDefinitions(
        id, params, QJsonValue::Null,
        [this, id](const Target& target, const Word& word, const SymbolTable& table,
                   const QList<Location>& found) {
            if (found.isEmpty()) {
                replyError(id, RequestFailed,
                           QStringLiteral("%1 is defined nowhere in the mod").arg(word.name));
                return;
            }
            for (const Location& l : found) {
                if (l.name != word.name) {
                    replyError(id, RequestFailed,
                               QStringLiteral("%1 is defined only as %2").arg(word.name, l.name));
                    return;
                }
                if (boundByEngine(table, l, target.live.get())) {
                    replyError(id, RequestFailed,
                               QStringLiteral("%1 is bound by the engine by its name or place: it "
                                              "cannot be renamed")
                                   .arg(word.name));
                    return;
                }
            }
            const qsizetype lineAt = target.doc.offsetOf({word.line, 0}, encoding_);
            reply(id, QJsonObject{{QStringLiteral("range"),
                                   rangeJson(target.doc.positionOf(lineAt + word.start, encoding_),
                                             target.doc.positionOf(lineAt + word.end, encoding_))},
                                  {QStringLiteral("placeholder"), word.name}});
        });
}

void Server::rename(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    const QString newName = params.value(QLatin1String("newName")).toString();
    if (!target || !target->mod) {
        reply(id, QJsonValue::Null);
        return;
    }
    if (!quakec::isName(newName)) {
        replyError(id, RequestFailed, QStringLiteral("%1 is no QuakeC name").arg(newName));
        return;
    }
    const Word word = wordAt(target->doc, positionFrom(params.value(QLatin1String("position"))));
    if (word.name.isEmpty()) {
        reply(id, QJsonValue::Null);
        return;
    }
    Mod* mod = target->mod;
    whenReady(mod, [this, id, word, newName, mod, target = *target] {
        if (!stillAsked(id))
            return;
        const SymbolTable& table = tableOf(mod);
        const QList<Location> found = table.definitionsOf(word.name, target.live.get());
        for (const Location& l : found) {
            if (l.name != word.name || boundByEngine(table, l, target.live.get())) {
                replyError(id, RequestFailed,
                           QStringLiteral("%1 cannot be renamed").arg(word.name));
                return;
            }
        }
        if (found.isEmpty()) {
            replyError(id, RequestFailed,
                       QStringLiteral("%1 is defined nowhere in the mod").arg(word.name));
            return;
        }
        mod->index->search(
            ModIndex::Search::References, word.name, openTexts(mod),
            [this, id, word, newName](const ModIndex::Found& uses) {
                if (uses.capped) {
                    replyError(
                        id, RequestFailed,
                        QStringLiteral("%1 has too many uses to rename at once").arg(word.name));
                    return;
                }
                QHash<QString, Document> cache;
                QJsonObject changes;
                for (const ResultEntry& entry : uses.entries) {
                    const QString path = QDir::fromNativeSeparators(entry.path);
                    const QJsonObject location = locationJson(
                        path, QString(), entry.line, entry.column, int(word.name.size()), cache);
                    const QString uri = location.value(QLatin1String("uri")).toString();
                    QJsonArray edits = changes.value(uri).toArray();
                    edits.append(QJsonObject{
                        {QStringLiteral("range"), location.value(QLatin1String("range"))},
                        {QStringLiteral("newText"), newName}});
                    changes.insert(uri, edits);
                }
                reply(id, QJsonObject{{QStringLiteral("changes"), changes}});
            });
    });
}

} // namespace tarven::lsp
