// SPDX-License-Identifier: GPL-3.0-or-later
// The mods the server indexes (one a root) and the documents the client opens, changes, saves
// and closes.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "lsp/compiles.h"
#include "navigation/mod_index.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace tarven::lsp {

using navigation::FileSymbols;
using navigation::ModIndex;
using navigation::SymbolTable;

// ---- The mods ----

Server::Mod* Server::modOf(const QString& root) {
    if (rootAllowed_ && !rootAllowed_(root))
        return nullptr;
    auto& slot = mods_[root];
    if (!slot) {
        slot = std::make_unique<Mod>();
        Mod* mod = slot.get();
        mod->root = root;
        mod->index = std::make_unique<ModIndex>();
        connect(mod->index.get(), &ModIndex::changed, this, [mod] {
            mod->stale = true;
            if (!mod->index->isReady())
                return;
            const QList<std::function<void()>> waiting = std::exchange(mod->waiting, {});
            for (const auto& run : waiting) {
                try {
                    run();
                } catch (const std::exception& e) {
                    qWarning("tarven-lsp: an answer failed: %s", e.what());
                }
            }
        });
        qInfo("tarven-lsp: indexing %s", qUtf8Printable(QDir::toNativeSeparators(root)));
        mod->index->setRoot(root);
    }
    return slot.get();
}

Server::Mod* Server::modForPath(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    // The workspace folder that holds the file, the innermost one when they nest.
    QString best;
    for (const QString& root : std::as_const(workspaceRoots_))
        if ((path.startsWith(root + u'/') || root == u"/") && root.size() > best.size())
            best = root;
    if (!best.isEmpty())
        return modOf(best);
    // Outside them: the nearest folder upwards that holds a progs.src, else the file's own.
    const QString own = QFileInfo(path).path();
    for (QDir dir(own);;) {
        if (dir.exists(QStringLiteral("progs.src")))
            return modOf(cleaned(dir.path()));
        if (!dir.cdUp())
            break;
    }
    return modOf(own);
}

void Server::whenReady(Mod* mod, std::function<void()> run) {
    if (!mod || mod->index->isReady()) {
        run();
        return;
    }
    mod->waiting.append(std::move(run));
}

std::shared_ptr<const FileSymbols> Server::symbolsOf(Open& open) {
    if (!open.symbols) {
        auto symbols = std::make_shared<FileSymbols>();
        static_cast<navigation::FileScan&>(*symbols) = navigation::scanSymbols(open.doc.text());
        symbols->path = open.path;
        open.symbols = std::move(symbols);
    }
    return open.symbols;
}

const SymbolTable& Server::tableOf(Mod* mod) {
    static const SymbolTable empty;
    if (!mod)
        return empty;
    if (mod->stale) {
        mod->merged = mod->index->table();
        mod->changedOpen.clear();
        for (Open& open : open_)
            if (open.mod == mod && !open.path.isEmpty())
                mod->merged.replaceFile(symbolsOf(open));
        mod->stale = false;
    } else if (!mod->changedOpen.isEmpty()) {
        for (Open& open : open_)
            if (open.mod == mod && mod->changedOpen.contains(open.path))
                mod->merged.replaceFile(symbolsOf(open));
        mod->changedOpen.clear();
    }
    return mod->merged;
}

QHash<QString, QString> Server::openTexts(const Mod* mod) const {
    QHash<QString, QString> texts;
    for (const Open& open : open_)
        if (open.mod == mod && !open.path.isEmpty())
            texts.insert(open.path, open.doc.text());
    return texts;
}

// ---- Documents ----

void Server::didOpen(const QJsonObject& params) {
    const QJsonObject item = params.value(QLatin1String("textDocument")).toObject();
    const QString uri = item.value(QLatin1String("uri")).toString();
    if (uri.isEmpty())
        return;
    Open open;
    open.uri = uri;
    open.path = pathOfUri(uri);
    open.doc.setText(item.value(QLatin1String("text")).toString());
    open.version = item.value(QLatin1String("version")).toInt();
    open.mod = modForPath(open.path);
    Mod* mod = open.mod;
    const QString path = open.path;
    open_.insert(uri, open);
    if (mod)
        mod->changedOpen.insert(path);
}

void Server::didChange(const QJsonObject& params) {
    const QJsonObject item = params.value(QLatin1String("textDocument")).toObject();
    const auto it = open_.find(item.value(QLatin1String("uri")).toString());
    if (it == open_.end())
        return;
    Open& open = it.value();
    for (const QJsonValue value : params.value(QLatin1String("contentChanges")).toArray()) {
        const QJsonObject change = value.toObject();
        const QString text = change.value(QLatin1String("text")).toString();
        if (change.contains(QLatin1String("range"))) {
            const QJsonObject range = change.value(QLatin1String("range")).toObject();
            open.doc.replace(positionFrom(range.value(QLatin1String("start"))),
                             positionFrom(range.value(QLatin1String("end"))), text, encoding_);
        } else {
            open.doc.setText(text);
        }
    }
    open.version = item.value(QLatin1String("version")).toInt(open.version);
    // Scanned again when an answer needs it: typing costs no scan a keystroke.
    open.symbols.reset();
    if (open.mod)
        open.mod->changedOpen.insert(open.path);
}

void Server::didSave(const QJsonObject& params) {
    const QString uri = params.value(QLatin1String("textDocument"))
                            .toObject()
                            .value(QLatin1String("uri"))
                            .toString();
    const auto it = open_.constFind(uri);
    const QString path = it != open_.cend() ? it->path : pathOfUri(uri);
    Mod* mod = it != open_.cend() ? it->mod : modForPath(path);
    if (!mod || path.isEmpty())
        return;
    mod->index->refresh(path);
    compiles_->setEncoding(encoding_);
    compiles_->compile(mod->root, mod->index->table());
}

void Server::didClose(const QJsonObject& params) {
    const QString uri = params.value(QLatin1String("textDocument"))
                            .toObject()
                            .value(QLatin1String("uri"))
                            .toString();
    const auto it = open_.find(uri);
    if (it == open_.end())
        return;
    Mod* mod = it->mod;
    const QString path = it->path;
    open_.erase(it);
    if (mod && !path.isEmpty()) {
        // The disk's text stands again: read anew, as the editor's unsaved text is dropped.
        mod->stale = true;
        mod->index->refresh(path);
    }
}

void Server::watchedFilesChanged(const QJsonObject& params) {
    for (const QJsonValue value : params.value(QLatin1String("changes")).toArray()) {
        const QString path = pathOfUri(value.toObject().value(QLatin1String("uri")).toString());
        if (path.isEmpty())
            continue;
        if (!path.endsWith(QLatin1String(".qc"), Qt::CaseInsensitive) &&
            !path.endsWith(QLatin1String(".qh"), Qt::CaseInsensitive) &&
            QFileInfo(path).fileName().compare(QLatin1String("progs.src"), Qt::CaseInsensitive) !=
                0)
            continue;
        for (auto& [root, mod] : mods_) {
            if (path.startsWith(root + u'/') || mod->index->table().file(path)) {
                if (QFileInfo(path).fileName().compare(QLatin1String("progs.src"),
                                                       Qt::CaseInsensitive) == 0)
                    mod->index->setRoot(root); // the mod's order changed: built anew
                else
                    mod->index->refresh(path);
            }
        }
    }
}

} // namespace tarven::lsp
