// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the server's files share: the state of one mod and the helpers more than one answer
// uses. Only the server's own files include it.
#include "lsp/server.h"
#include "navigation/mod_index.h"
#include "navigation/symbol_table.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace tarven::lsp {

struct Server::Mod {
    QString root;
    std::unique_ptr<navigation::ModIndex> index;
    // The index's table with the open documents' texts standing in for their files.
    navigation::SymbolTable merged;
    bool stale = true;
    QSet<QString> changedOpen; // paths of open documents changed since merged was made
    QList<std::function<void()>> waiting;
};

// An absolute path with Qt's separators and no "." or ".." steps.
QString cleaned(const QString& path);

// A function, a builtin or a prototype: the kinds a call's parameters come from.
bool isFunction(navigation::SymbolKind kind);

} // namespace tarven::lsp
