// SPDX-License-Identifier: GPL-3.0-or-later
// The server's messages: framing in, the dispatch of requests and notifications, replies and
// errors out, and the answer to initialize.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "lsp/compiles.h"
#include "navigation/mod_index.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>
#include <exception>

namespace tarven::lsp {

using navigation::SymbolKind;

namespace {

QString idKey(const QJsonValue& id) {
    if (id.isString())
        return u's' + id.toString();
    return u'n' + QString::number(id.toDouble(), 'g', 17);
}

} // namespace

QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool isFunction(SymbolKind kind) {
    return kind == SymbolKind::Function || kind == SymbolKind::Builtin ||
           kind == SymbolKind::Prototype;
}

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

} // namespace tarven::lsp
