// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/server.h"

#include "editor/colour_ranges.h"
#include "lsp/compiles.h"
#include "navigation/mod_index.h"
#include "navigation/text_search.h"
#include "platform/error.h"
#include "platform/text/text_file.h"
#include "quakec/names.h"
#include "reference/reference_pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace tarven::lsp {

using navigation::FileSymbols;
using navigation::Location;
using navigation::ModIndex;
using navigation::Symbol;
using navigation::SymbolKind;
using navigation::SymbolTable;

struct Server::Mod {
    QString root;
    std::unique_ptr<ModIndex> index;
    // The index's table with the open documents' texts standing in for their files.
    SymbolTable merged;
    bool stale = true;
    QSet<QString> changedOpen; // paths of open documents changed since merged was made
    QList<std::function<void()>> waiting;
};

namespace {

QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

QString idKey(const QJsonValue& id) {
    if (id.isString())
        return u's' + id.toString();
    return u'n' + QString::number(id.toDouble(), 'g', 17);
}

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

int completionKindOf(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
    case SymbolKind::Builtin:
    case SymbolKind::Prototype:
        return 3;
    case SymbolKind::Field:
    case SymbolKind::Member:
        return 5;
    case SymbolKind::Global:
        return 6;
    case SymbolKind::Constant:
    case SymbolKind::Macro:
        return 21;
    case SymbolKind::Frame:
    case SymbolKind::EnumValue:
        return 20;
    case SymbolKind::Type:
        return 7;
    }
    return 6;
}

bool isFunction(SymbolKind kind) {
    return kind == SymbolKind::Function || kind == SymbolKind::Builtin ||
           kind == SymbolKind::Prototype;
}

const QStringList& keywords() {
    static const QStringList words = {
        QStringLiteral("void"),    QStringLiteral("float"),     QStringLiteral("vector"),
        QStringLiteral("entity"),  QStringLiteral("string"),    QStringLiteral("int"),
        QStringLiteral("if"),      QStringLiteral("else"),      QStringLiteral("while"),
        QStringLiteral("do"),      QStringLiteral("for"),       QStringLiteral("return"),
        QStringLiteral("local"),   QStringLiteral("const"),     QStringLiteral("var"),
        QStringLiteral("switch"),  QStringLiteral("case"),      QStringLiteral("default"),
        QStringLiteral("break"),   QStringLiteral("continue"),  QStringLiteral("class"),
        QStringLiteral("struct"),  QStringLiteral("union"),     QStringLiteral("enum"),
        QStringLiteral("typedef"), QStringLiteral("nosave"),    QStringLiteral("shared"),
        QStringLiteral("static"),  QStringLiteral("nonstatic"), QStringLiteral("enumflags"),
        QStringLiteral("goto"),    QStringLiteral("__class"),
    };
    return words;
}

} // namespace

QString pathOfUri(const QString& uri) {
    const QUrl url(uri);
    if (!url.isLocalFile())
        return QString();
    return cleaned(url.toLocalFile());
}

QString uriOfPath(const QString& path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

QStringList Server::tokenTypes() {
    return {QStringLiteral("type"), QStringLiteral("comment"), QStringLiteral("string"),
            QStringLiteral("function"), QStringLiteral("property")};
}

Server::Server(QObject* parent) : QObject(parent), compiles_(std::make_unique<Compiles>()) {
    connect(compiles_.get(), &Compiles::published, this,
            [this](const QString& path, const QJsonArray& diagnostics) {
                notify(QStringLiteral("textDocument/publishDiagnostics"),
                       {{QStringLiteral("uri"), uriOfPath(path)},
                        {QStringLiteral("diagnostics"), diagnostics}});
            });
    connect(compiles_.get(), &Compiles::message, this, [this](int type, const QString& text) {
        notify(QStringLiteral("window/showMessage"),
               {{QStringLiteral("type"), type}, {QStringLiteral("message"), text}});
    });
}

Server::~Server() = default;

void Server::receiveBytes(const QByteArray& bytes) {
    reader_.append(bytes);
    while (const std::optional<FrameReader::Frame> frame = reader_.next()) {
        if (frame->malformed) {
            qWarning("tarven-lsp: a message without a usable Content-Length was skipped");
            replyError(QJsonValue::Null, ParseError, QStringLiteral("Malformed message header"));
            continue;
        }
        receive(frame->body);
    }
}

void Server::receive(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        replyError(QJsonValue::Null, ParseError,
                   QStringLiteral("Parse error: %1").arg(error.errorString()));
        return;
    }
    if (!document.isObject()) {
        replyError(QJsonValue::Null, InvalidRequest, QStringLiteral("A message is a JSON object"));
        return;
    }
    handle(document.object());
}

void Server::handle(const QJsonObject& message) {
    const QJsonValue id = message.value(QLatin1String("id"));
    const QJsonValue method = message.value(QLatin1String("method"));
    const bool request = id.isString() || id.isDouble();
    if (!method.isString()) {
        // An answer to a request of ours (none waits for one) or no message at all.
        if (!message.contains(QLatin1String("result")) && !message.contains(QLatin1String("error")))
            replyError(request ? id : QJsonValue::Null, InvalidRequest,
                       QStringLiteral("A message without a method"));
        return;
    }
    const QJsonObject params = message.value(QLatin1String("params")).toObject();
    try {
        if (request) {
            asked_.insert(idKey(id));
            dispatch(id, method.toString(), params);
        } else if (!message.contains(QLatin1String("id"))) {
            notification(method.toString(), params);
        } else {
            replyError(QJsonValue::Null, InvalidRequest,
                       QStringLiteral("An id is a number or a string"));
        }
    } catch (const std::exception& e) {
        qWarning("tarven-lsp: %s failed: %s", qUtf8Printable(method.toString()), e.what());
        if (request)
            replyError(id, InternalError, QString::fromLocal8Bit(e.what()));
    }
}

bool Server::stillAsked(const QJsonValue& id) const {
    return asked_.contains(idKey(id));
}

void Server::reply(const QJsonValue& id, const QJsonValue& result) {
    if (!asked_.remove(idKey(id)))
        return;
    emit send(frame({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                     {QStringLiteral("id"), id},
                     {QStringLiteral("result"), result}}));
}

void Server::replyRaw(const QJsonValue& id, const QByteArray& result) {
    if (!asked_.remove(idKey(id)))
        return;
    const QByteArray idText = QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact);
    const QByteArray body = "{\"id\":" + idText.mid(1, idText.size() - 2) +
                            ",\"jsonrpc\":\"2.0\",\"result\":" + result + '}';
    emit send("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void Server::replyError(const QJsonValue& id, int code, const QString& message) {
    if (!id.isNull() && !asked_.remove(idKey(id)))
        return;
    emit send(
        frame({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
               {QStringLiteral("id"), id},
               {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                     {QStringLiteral("message"), message}}}}));
}

void Server::notify(const QString& method, const QJsonObject& params) {
    emit send(frame({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                     {QStringLiteral("method"), method},
                     {QStringLiteral("params"), params}}));
}

void Server::dispatch(const QJsonValue& id, const QString& method, const QJsonObject& params) {
    if (method == u"initialize") {
        if (initialized_) {
            replyError(id, InvalidRequest, QStringLiteral("initialize was asked before"));
            return;
        }
        initialize(id, params);
        return;
    }
    if (!initialized_) {
        replyError(id, ServerNotInitialized, QStringLiteral("initialize comes first"));
        return;
    }
    if (shutdown_) {
        replyError(id, InvalidRequest, QStringLiteral("The server is shutting down"));
        return;
    }
    using Handler = void (Server::*)(const QJsonValue&, const QJsonObject&);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("textDocument/references"), &Server::references},
        {QStringLiteral("textDocument/documentSymbol"), &Server::documentSymbol},
        {QStringLiteral("workspace/symbol"), &Server::workspaceSymbol},
        {QStringLiteral("textDocument/hover"), &Server::hover},
        {QStringLiteral("textDocument/completion"), &Server::completion},
        {QStringLiteral("textDocument/signatureHelp"), &Server::signatureHelp},
        {QStringLiteral("textDocument/documentHighlight"), &Server::documentHighlight},
        {QStringLiteral("textDocument/semanticTokens/full"), &Server::semanticTokens},
        {QStringLiteral("textDocument/prepareRename"), &Server::prepareRename},
        {QStringLiteral("textDocument/rename"), &Server::rename},
    };
    if (method == u"shutdown") {
        shutdown_ = true;
        reply(id, QJsonValue::Null);
    } else if (method == u"textDocument/definition") {
        definition(id, params, false);
    } else if (method == u"textDocument/declaration") {
        definition(id, params, true);
    } else if (const auto it = handlers.constFind(method); it != handlers.cend()) {
        (this->*it.value())(id, params);
    } else {
        replyError(id, MethodNotFound, QStringLiteral("Unknown method %1").arg(method));
    }
}

void Server::notification(const QString& method, const QJsonObject& params) {
    if (method == u"exit") {
        emit exitRequested(shutdown_ ? 0 : 1);
        return;
    }
    if (method == u"$/cancelRequest") {
        const QJsonValue id = params.value(QLatin1String("id"));
        if (stillAsked(id))
            replyError(id, RequestCancelled, QStringLiteral("Cancelled"));
        return;
    }
    if (!initialized_ || shutdown_)
        return;
    if (method == u"textDocument/didOpen")
        didOpen(params);
    else if (method == u"textDocument/didChange")
        didChange(params);
    else if (method == u"textDocument/didSave")
        didSave(params);
    else if (method == u"textDocument/didClose")
        didClose(params);
    else if (method == u"workspace/didChangeWatchedFiles")
        watchedFilesChanged(params);
    else if (method == u"workspace/didChangeWorkspaceFolders") {
        const QJsonObject event = params.value(QLatin1String("event")).toObject();
        for (const QJsonValue added : event.value(QLatin1String("added")).toArray()) {
            const QString root = pathOfUri(added.toObject().value(QLatin1String("uri")).toString());
            if (!root.isEmpty() && !workspaceRoots_.contains(root)) {
                workspaceRoots_.append(root);
                modOf(root);
            }
        }
        for (const QJsonValue removed : event.value(QLatin1String("removed")).toArray())
            workspaceRoots_.removeAll(
                pathOfUri(removed.toObject().value(QLatin1String("uri")).toString()));
    }
    // Every other notification ($/setTrace, initialized, ...) asks nothing of the server.
}

// ---- initialize ----

void Server::initialize(const QJsonValue& id, const QJsonObject& params) {
    const QJsonArray offered = params.value(QLatin1String("capabilities"))
                                   .toObject()
                                   .value(QLatin1String("general"))
                                   .toObject()
                                   .value(QLatin1String("positionEncodings"))
                                   .toArray();
    encoding_ =
        offered.contains(QStringLiteral("utf-8")) && !offered.contains(QStringLiteral("utf-16"))
            ? Encoding::Utf8
            : Encoding::Utf16;
    // UTF-8 is taken whenever offered: it is what the client prefers to convert least.
    if (offered.contains(QStringLiteral("utf-8")))
        encoding_ = Encoding::Utf8;
    for (const QJsonValue folder : params.value(QLatin1String("workspaceFolders")).toArray()) {
        const QString root = pathOfUri(folder.toObject().value(QLatin1String("uri")).toString());
        if (!root.isEmpty() && !workspaceRoots_.contains(root))
            workspaceRoots_.append(root);
    }
    if (workspaceRoots_.isEmpty()) {
        QString root = pathOfUri(params.value(QLatin1String("rootUri")).toString());
        if (root.isEmpty() && params.value(QLatin1String("rootPath")).isString())
            root = cleaned(params.value(QLatin1String("rootPath")).toString());
        if (!root.isEmpty())
            workspaceRoots_.append(root);
    }
    initialized_ = true;
    for (const QString& root : std::as_const(workspaceRoots_))
        modOf(root);

    const QJsonObject capabilities{
        {QStringLiteral("positionEncoding"),
         encoding_ == Encoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("utf-16")},
        {QStringLiteral("textDocumentSync"),
         QJsonObject{
             {QStringLiteral("openClose"), true},
             {QStringLiteral("change"), 2},
             {QStringLiteral("save"), QJsonObject{{QStringLiteral("includeText"), false}}}}},
        {QStringLiteral("definitionProvider"), true},
        {QStringLiteral("declarationProvider"), true},
        {QStringLiteral("referencesProvider"), true},
        {QStringLiteral("documentSymbolProvider"), true},
        {QStringLiteral("workspaceSymbolProvider"), true},
        {QStringLiteral("hoverProvider"), true},
        {QStringLiteral("completionProvider"),
         QJsonObject{{QStringLiteral("triggerCharacters"), QJsonArray{QStringLiteral(".")}}}},
        {QStringLiteral("signatureHelpProvider"),
         QJsonObject{{QStringLiteral("triggerCharacters"),
                      QJsonArray{QStringLiteral("("), QStringLiteral(",")}}}},
        {QStringLiteral("documentHighlightProvider"), true},
        {QStringLiteral("semanticTokensProvider"),
         QJsonObject{
             {QStringLiteral("legend"),
              QJsonObject{{QStringLiteral("tokenTypes"), QJsonArray::fromStringList(tokenTypes())},
                          {QStringLiteral("tokenModifiers"), QJsonArray()}}},
             {QStringLiteral("full"), true}}},
        {QStringLiteral("renameProvider"), QJsonObject{{QStringLiteral("prepareProvider"), true}}},
        {QStringLiteral("workspace"),
         QJsonObject{{QStringLiteral("workspaceFolders"),
                      QJsonObject{{QStringLiteral("supported"), true},
                                  {QStringLiteral("changeNotifications"), true}}}}},
    };
    reply(id, QJsonObject{{QStringLiteral("capabilities"), capabilities},
                          {QStringLiteral("serverInfo"),
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("tarven")},
                                       {QStringLiteral("version"),
                                        QCoreApplication::applicationVersion()}}}});
}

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

// ---- Answers ----

void Server::definition(const QJsonValue& id, const QJsonObject& params, bool declaration) {
    const auto asked = nameAsked(id, params, QJsonValue::Null);
    if (!asked)
        return;
    const Target* target = &asked->first;
    const Word& word = asked->second;
    whenReady(target->mod, [this, id, target = *target, word, declaration] {
        if (!stillAsked(id))
            return;
        const QList<Location> found =
            tableOf(target.mod).definitionsOf(word.name, target.live.get());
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

namespace {

// The comment just above a line (a run of `//` lines or a `/* */` block that ends there),
// without its markers.
QString commentAbove(const Document& doc, int line) {
    QStringList lines;
    int at = line - 1;
    if (at >= 0 && doc.line(at).trimmed().endsWith(QLatin1String("*/"))) {
        for (; at >= 0 && line - at < 40; --at) {
            const QString text = doc.line(at).trimmed().toString();
            lines.prepend(text);
            if (text.startsWith(QLatin1String("/*")))
                break;
        }
        QString joined = lines.join(u'\n');
        joined.remove(0, 2);
        joined.chop(2);
        QStringList out;
        for (QString l : joined.split(u'\n')) {
            l = l.trimmed();
            if (l.startsWith(u'*'))
                l = l.mid(1).trimmed();
            out << l;
        }
        return out.join(u'\n').trimmed();
    }
    for (; at >= 0 && line - at < 40; --at) {
        const QStringView text = doc.line(at).trimmed();
        if (!text.startsWith(QLatin1String("//")))
            break;
        lines.prepend(text.mid(2).trimmed().toString());
    }
    return lines.join(u'\n').trimmed();
}

// The parameters of a function's declaration text: those of the parentheses after its name
// (`float f(entity e)`), else of the type before it (`void(entity e) f`).
QStringList parametersOf(const QString& text, int nameAt, int nameLength, QString* label) {
    auto matching = [&](int open) {
        int depth = 0;
        for (int i = open; i < text.size(); ++i) {
            if (text[i] == u'(')
                ++depth;
            else if (text[i] == u')' && --depth == 0)
                return i;
        }
        return int(text.size());
    };
    int open = -1;
    int after = nameAt + nameLength;
    while (after < text.size() && text[after].isSpace())
        ++after;
    if (after < text.size() && text[after] == u'(') {
        open = after;
    } else {
        open = int(text.left(nameAt).indexOf(u'('));
    }
    if (open < 0)
        return {};
    const int close = matching(open);
    *label = text.left(std::max(close + 1, nameAt + nameLength)).trimmed();
    QStringList parameters;
    int depth = 0;
    int start = open + 1;
    for (int i = open + 1; i < close; ++i) {
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')')
            --depth;
        else if (text[i] == u',' && depth == 0) {
            parameters << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    const QString last = text.mid(start, close - start).trimmed();
    if (!last.isEmpty() || !parameters.isEmpty())
        parameters << last;
    return parameters;
}

} // namespace

void Server::hover(const QJsonValue& id, const QJsonObject& params) {
    const auto asked = nameAsked(id, params, QJsonValue::Null);
    if (!asked)
        return;
    const Target* target = &asked->first;
    const Word& word = asked->second;
    whenReady(target->mod, [this, id, word, target = *target] {
        if (!stillAsked(id))
            return;
        const SymbolTable& table = tableOf(target.mod);
        const QList<Location> found = table.definitionsOf(word.name, target.live.get());
        QString value;
        bool engine = found.isEmpty();
        if (!found.isEmpty()) {
            const Location& l = found.first();
            QHash<QString, Document> cache;
            const Document* doc = nullptr;
            if (l.path.isEmpty()) {
                doc = &target.doc;
            } else {
                doc = textOf(l.path, cache);
            }
            value = QStringLiteral("```quakec\n%1\n```").arg(l.text);
            const QString comment = doc ? commentAbove(*doc, l.symbol.line - 1) : QString();
            if (!comment.isEmpty())
                value += QStringLiteral("\n\n") + comment;
            engine = boundByEngine(table, l, target.live.get());
        }
        if (engine) {
            const QString entry = referenceEntryOf(word.name);
            if (!entry.isEmpty())
                value += (value.isEmpty() ? QString() : QStringLiteral("\n\n---\n\n")) +
                         QStringLiteral("```\n%1\n```").arg(entry);
        }
        if (value.isEmpty()) {
            reply(id, QJsonValue::Null);
            return;
        }
        const Position start = target.doc.positionOf(
            target.doc.offsetOf({word.line, 0}, encoding_) + word.start, encoding_);
        const Position end = target.doc.positionOf(
            target.doc.offsetOf({word.line, 0}, encoding_) + word.end, encoding_);
        reply(id, QJsonObject{{QStringLiteral("contents"),
                               QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")},
                                           {QStringLiteral("value"), value}}},
                              {QStringLiteral("range"), rangeJson(start, end)}});
    });
}

void Server::completion(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonArray());
        return;
    }
    const Position position = positionFrom(params.value(QLatin1String("position")));
    const QStringView line = target->doc.line(position.line);
    const int column = columnOf(line, position.character, encoding_);
    int start = column;
    while (start > 0 && quakec::isNameChar(line[start - 1]))
        --start;
    const QString prefix = line.mid(start, column - start).toString();
    int before = start;
    while (before > 0 && line[before - 1].isSpace())
        --before;
    const bool afterDot = before > 0 && line[before - 1] == u'.';
    whenReady(target->mod, [this, id, prefix, afterDot, target = *target] {
        if (!stillAsked(id))
            return;
        const SymbolTable& table = tableOf(target.mod);
        constexpr int limit = 1000;
        QSet<QString> seen;
        QJsonArray items;
        auto add = [&](const QString& name, int kind, const QString& detail) {
            if (seen.contains(name) || items.size() >= limit)
                return;
            seen.insert(name);
            QJsonObject item{{QStringLiteral("label"), name}, {QStringLiteral("kind"), kind}};
            if (!detail.isEmpty())
                item.insert(QStringLiteral("detail"), detail);
            items.append(item);
        };
        if (afterDot) {
            // A field: the mod's `.type name` declarations and the members of its classes.
            auto visit = [&](const FileSymbols& file) {
                for (const Symbol& symbol : file.symbols) {
                    if (symbol.kind != SymbolKind::Field && symbol.kind != SymbolKind::Member)
                        continue;
                    if (file.withName(symbol, [&](auto name) {
                            return name.startsWith(prefix, Qt::CaseInsensitive);
                        }))
                        add(file.nameOf(symbol), 5, file.textOf(symbol));
                }
            };
            for (const navigation::FileSymbolsPtr& file : table.files())
                if (!target.live || file->path != target.live->path)
                    visit(*file);
            if (target.live)
                visit(*target.live);
        } else {
            for (const Location& l : table.matching(prefix, limit, target.live.get()))
                if (l.name.startsWith(prefix, Qt::CaseInsensitive))
                    add(l.name, completionKindOf(l.symbol.kind), l.text);
            for (const QString& keyword : keywords())
                if (keyword.startsWith(prefix, Qt::CaseInsensitive))
                    add(keyword, 14, QString());
        }
        reply(id, QJsonObject{{QStringLiteral("isIncomplete"), items.size() >= limit},
                              {QStringLiteral("items"), items}});
    });
}

void Server::signatureHelp(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonValue::Null);
        return;
    }
    const Position position = positionFrom(params.value(QLatin1String("position")));
    const QString& text = target->doc.text();
    const qsizetype at = target->doc.offsetOf(position, encoding_);
    // Back from the caret to the parenthesis of the call it is in, counting the commas of this
    // call on the way; a statement's end or a brace stops the walk.
    int depth = 0;
    int commas = 0;
    qsizetype open = -1;
    for (qsizetype i = at - 1; i >= 0 && at - i < 4000; --i) {
        const QChar c = text[i];
        if (c == u')') {
            ++depth;
        } else if (c == u'(') {
            if (depth == 0) {
                open = i;
                break;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            ++commas;
        } else if (c == u';' || c == u'{' || c == u'}') {
            break;
        }
    }
    qsizetype end = open;
    while (end > 0 && text[end - 1].isSpace())
        --end;
    qsizetype start = end;
    while (start > 0 && quakec::isNameChar(text[start - 1]))
        --start;
    const QString name = open < 0 ? QString() : text.mid(start, end - start);
    if (name.isEmpty() || !quakec::isNameStart(name[0])) {
        reply(id, QJsonValue::Null);
        return;
    }
    whenReady(target->mod, [this, id, name, commas, target = *target] {
        if (!stillAsked(id))
            return;
        QJsonArray signatures;
        for (const Location& l : tableOf(target.mod).definitionsOf(name, target.live.get())) {
            if (!isFunction(l.symbol.kind) && l.symbol.kind != SymbolKind::Global)
                continue;
            QString label;
            const QStringList parameters =
                parametersOf(l.text, l.symbol.nameOffset, l.symbol.nameLength, &label);
            if (label.isEmpty())
                continue;
            QJsonArray list;
            for (const QString& parameter : parameters)
                list.append(QJsonObject{{QStringLiteral("label"), parameter}});
            signatures.append(QJsonObject{{QStringLiteral("label"), label},
                                          {QStringLiteral("parameters"), list}});
            break;
        }
        if (signatures.isEmpty()) {
            reply(id, QJsonValue::Null);
            return;
        }
        reply(id, QJsonObject{{QStringLiteral("signatures"), signatures},
                              {QStringLiteral("activeSignature"), 0},
                              {QStringLiteral("activeParameter"), commas}});
    });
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
        // Names first, strings over them, type words over those, comments over everything.
        const qsizetype n = plain.size();
        bool inString = false;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = plain[i];
            if (inString) {
                classes[i] = String;
                if (c == u'\\' && i + 1 < n) {
                    classes[++i] = String;
                } else if (c == u'"' || c == u'\n') {
                    inString = false;
                }
                continue;
            }
            if (c == u'/' && i + 1 < n && (plain[i + 1] == u'/' || plain[i + 1] == u'*')) {
                // Passed over here; the colouring's green spans mark them below.
                const bool line = plain[i + 1] == u'/';
                const qsizetype close =
                    line ? plain.indexOf(u'\n', i) : plain.indexOf(QLatin1String("*/"), i + 2);
                i = close < 0 ? n : (line ? close : close + 1);
                continue;
            }
            if (c == u'"') {
                inString = true;
                classes[i] = String;
                continue;
            }
            if (quakec::isNameChar(c) && (i == 0 || !quakec::isNameChar(plain[i - 1]))) {
                qsizetype end = i;
                while (end < n && quakec::isNameChar(plain[end]))
                    ++end;
                if (quakec::isNameStart(c)) {
                    const auto it = names.constFind(plain.mid(i, end - i));
                    if (it != names.cend())
                        std::fill(classes.begin() + i, classes.begin() + end, it.value());
                }
                i = end - 1;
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

void Server::prepareRename(const QJsonValue& id, const QJsonObject& params) {
    const auto asked = nameAsked(id, params, QJsonValue::Null);
    if (!asked)
        return;
    const Target* target = &asked->first;
    const Word& word = asked->second;
    whenReady(target->mod, [this, id, word, target = *target] {
        if (!stillAsked(id))
            return;
        const SymbolTable& table = tableOf(target.mod);
        const QList<Location> found = table.definitionsOf(word.name, target.live.get());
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
