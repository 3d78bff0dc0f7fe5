// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/symbol_table.h"

#include <algorithm>

namespace tarven::navigation {
SymbolTable::SymbolTable(QList<FileSymbolsPtr> files) : files_(std::move(files)) {
    for (qsizetype i = 0; i < files_.size(); ++i)
        at_.insert(files_[i]->path, i);
}

FileSymbolsPtr SymbolTable::file(const QString& path) const {
    const auto it = at_.constFind(path);
    return it == at_.constEnd() ? nullptr : files_[*it];
}

void SymbolTable::replaceFile(FileSymbolsPtr file) {
    const auto it = at_.constFind(file->path);
    if (it != at_.constEnd()) {
        files_[*it] = std::move(file);
        return;
    }
    at_.insert(file->path, files_.size());
    files_.append(std::move(file));
}

void SymbolTable::removeFile(const QString& path) {
    const auto it = at_.constFind(path);
    if (it == at_.constEnd())
        return;
    files_.removeAt(*it);
    at_.clear();
    for (qsizetype i = 0; i < files_.size(); ++i)
        at_.insert(files_[i]->path, i);
}

int SymbolTable::symbolCount() const {
    qsizetype count = 0;
    for (const FileSymbolsPtr& file : files_)
        count += file->symbols.size();
    return static_cast<int>(count);
}

template <class F> void SymbolTable::forEachFile(const FileSymbols* live, F&& visit) const {
    bool liveSeen = false;
    for (const FileSymbolsPtr& file : files_) {
        if (live && file->path == live->path) {
            visit(*live);
            liveSeen = true;
        } else {
            visit(*file);
        }
    }
    if (live && !liveSeen)
        visit(*live);
}

namespace {

Location locationOf(const FileSymbols& file, const Symbol& symbol) {
    return {file.path, symbol, file.nameOf(symbol), file.textOf(symbol), file.containerOf(symbol)};
}

int rank(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
        return 0;
    case SymbolKind::Builtin:
        return 1;
    case SymbolKind::Prototype:
        return 3;
    default:
        return 2;
    }
}

} // namespace

QList<Location> SymbolTable::definitionsOf(QStringView name, const FileSymbols* live) const {
    QList<Location> found;
    if (name.isEmpty())
        return found;
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        forEachFile(live, [&](const FileSymbols& file) {
            for (const Symbol& symbol : file.symbols)
                if (symbol.nameLength == name.size() &&
                    file.withName(symbol, [&](auto kept) { return kept.compare(name, cs) == 0; }))
                    found.append(locationOf(file, symbol));
        });
        if (!found.isEmpty())
            break;
    }
    std::stable_sort(found.begin(), found.end(), [](const Location& a, const Location& b) {
        return rank(a.symbol.kind) < rank(b.symbol.kind);
    });
    return found;
}

QList<Location> SymbolTable::matching(QStringView filter, int limit,
                                      const FileSymbols* live) const {
    QList<Location> whole;
    QList<Location> starts;
    QList<Location> inside;
    // "Class::member" (as the list shows a member): the class's name holds what stands before
    // the last "::", the member's name is matched by what follows it.
    const qsizetype scope = filter.lastIndexOf(u"::");
    const bool scoped = scope >= 0;
    const QStringView container = scoped ? filter.left(scope) : QStringView();
    if (scoped)
        filter = filter.mid(scope + 2);
    forEachFile(live, [&](const FileSymbols& file) {
        // The containers of this file that the filter's class part names, by their number.
        std::vector<bool> named;
        if (scoped) {
            named.reserve(file.containers.size() + 1);
            named.push_back(false); // the mod's global names
            for (const QString& name : file.containers)
                named.push_back(name.contains(container, Qt::CaseInsensitive));
        }
        for (const Symbol& symbol : file.symbols) {
            if (symbol.nameLength < filter.size())
                continue;
            if (scoped && !named.at(static_cast<size_t>(symbol.container)))
                continue;
            file.withName(symbol, [&](auto name) {
                if (name.startsWith(filter, Qt::CaseInsensitive)) {
                    if (name.size() == filter.size())
                        whole.append(locationOf(file, symbol));
                    else if (starts.size() < limit)
                        starts.append(locationOf(file, symbol));
                } else if (inside.size() < limit && name.contains(filter, Qt::CaseInsensitive)) {
                    inside.append(locationOf(file, symbol));
                }
            });
        }
    });
    // A body before its prototype, as going to the definition does.
    for (QList<Location>* group : {&whole, &starts, &inside})
        std::stable_sort(group->begin(), group->end(), [](const Location& a, const Location& b) {
            return rank(a.symbol.kind) < rank(b.symbol.kind);
        });
    whole.append(starts);
    whole.append(inside);
    if (whole.size() > limit)
        whole.resize(limit);
    return whole;
}

} // namespace tarven::navigation
