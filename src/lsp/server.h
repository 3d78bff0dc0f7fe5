// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "lsp/document.h"
#include "lsp/framing.h"
#include "navigation/symbol_table.h"
#include "reference/reference_lookup.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tarven::navigation {
class ModIndex;
}

// The language server: the protocol's requests and notifications answered from the mod's
// symbol index, the same index (and the same rules over it) the window navigates with. Bytes
// come in by receiveBytes, frames go out by the `send` signal; nothing here touches standard
// input or output, so a test drives it as a client does.
namespace tarven::lsp {

class Compiles;

class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // Bytes of the stream as they arrive, framed or not yet.
    void receiveBytes(const QByteArray& bytes);
    // One message's JSON body.
    void receive(const QByteArray& body);

    // The error codes of JSON-RPC and of the protocol.
    enum ErrorCode {
        ParseError = -32700,
        InvalidRequest = -32600,
        MethodNotFound = -32601,
        InvalidParams = -32602,
        InternalError = -32603,
        ServerNotInitialized = -32002,
        RequestFailed = -32803,
        RequestCancelled = -32800,
    };

    // Which folders a mod may be indexed for; every one unless set. The fuzz target indexes
    // none: a URI it makes up must not have it walk the machine's folders.
    void setRootFilter(std::function<bool(const QString& root)> allowed) {
        rootAllowed_ = std::move(allowed);
    }

    // The semantic token types, in the order of the legend the server announces.
    static QStringList tokenTypes();

signals:
    // A whole frame to write to the client.
    void send(const QByteArray& frame);
    // The client sent `exit`: 0 after a shutdown, 1 without one.
    void exitRequested(int code);

private:
    struct Mod;
    struct Open {
        QString uri;
        QString path; // cleaned absolute path; empty for a document that is no file
        Document doc;
        int version = 0;
        Mod* mod = nullptr;
        std::shared_ptr<navigation::FileSymbols> symbols; // null until scanned after a change
    };
    // A document an answer is asked about: an open one, or a file read from the disk for it.
    struct Target {
        QString uri;
        QString path;
        // A copy (shared until either changes): an answer that waits for the index must not
        // point into the open documents, which a later message may change or move.
        Document doc;
        Mod* mod = nullptr;
        std::shared_ptr<const navigation::FileSymbols> live; // its symbols, for a live text
    };

    void handle(const QJsonObject& message);
    void dispatch(const QJsonValue& id, const QString& method, const QJsonObject& params);
    void notification(const QString& method, const QJsonObject& params);

    void reply(const QJsonValue& id, const QJsonValue& result);
    void replyError(const QJsonValue& id, int code, const QString& message);
    // An answer whose result is JSON text already written.
    void replyRaw(const QJsonValue& id, const QByteArray& result);
    void notify(const QString& method, const QJsonObject& params);
    bool stillAsked(const QJsonValue& id) const;

    void initialize(const QJsonValue& id, const QJsonObject& params);

    // Documents.
    void didOpen(const QJsonObject& params);
    void didChange(const QJsonObject& params);
    void didSave(const QJsonObject& params);
    void didClose(const QJsonObject& params);
    void watchedFilesChanged(const QJsonObject& params);

    // Answers.
    void definition(const QJsonValue& id, const QJsonObject& params, bool declaration);
    void references(const QJsonValue& id, const QJsonObject& params);
    void documentSymbol(const QJsonValue& id, const QJsonObject& params);
    void workspaceSymbol(const QJsonValue& id, const QJsonObject& params);
    void hover(const QJsonValue& id, const QJsonObject& params);
    void completion(const QJsonValue& id, const QJsonObject& params);
    void signatureHelp(const QJsonValue& id, const QJsonObject& params);
    void documentHighlight(const QJsonValue& id, const QJsonObject& params);
    void semanticTokens(const QJsonValue& id, const QJsonObject& params);
    void prepareRename(const QJsonValue& id, const QJsonObject& params);
    void rename(const QJsonValue& id, const QJsonObject& params);

    // The mods and their indexes.
    Mod* modForPath(const QString& path);
    Mod* modOf(const QString& root);
    void whenReady(Mod* mod, std::function<void()> run);
    const navigation::SymbolTable& tableOf(Mod* mod);
    std::shared_ptr<const navigation::FileSymbols> symbolsOf(Open& open);
    QHash<QString, QString> openTexts(const Mod* mod) const;

    std::optional<Target> targetOf(const QJsonObject& params);
    // The word under a position and where it starts and ends on its line.
    struct Word {
        QString name;
        int line = 0;
        int start = 0; // columns in QChars
        int end = 0;
    };
    Word wordAt(const Document& doc, Position position) const;
    // The document and the name at a request's position; when there is none the request is
    // answered with `none` here and nothing is returned.
    std::optional<std::pair<Target, Word>>
    nameAsked(const QJsonValue& id, const QJsonObject& params, const QJsonValue& none);
    // The name at a request's position and its definitions in the mod, once the mod's index is
    // ready: run is called with them unless the request was cancelled meanwhile. Without a name
    // there the request is answered with `none` at once.
    using DefinitionsRun = std::function<void(const Target& target, const Word& word,
                                              const navigation::SymbolTable& table,
                                              const QList<navigation::Location>& found)>;
    void withDefinitions(const QJsonValue& id, const QJsonObject& params, const QJsonValue& none,
                         DefinitionsRun run);
    // A document's text by path: the open one, else the disk's (read once per answer through
    // `cache`).
    const Document* textOf(const QString& path, QHash<QString, Document>& cache) const;
    QJsonObject locationJson(const QString& path, const QString& uriIfNoFile, int line, int column,
                             int length, QHash<QString, Document>& cache,
                             bool uriFromPath = true) const;
    // True for a name the engine binds by name or position: a builtin, or a system global or
    // field, declared before end_sys_globals / end_sys_fields.
    bool boundByEngine(const navigation::SymbolTable& table, const navigation::Location& location,
                       const navigation::FileSymbols* live) const;
    QString referenceEntryOf(const QString& name);

    FrameReader reader_;
    bool initialized_ = false;
    bool shutdown_ = false;
    Encoding encoding_ = Encoding::Utf16;
    QStringList workspaceRoots_;
    std::map<QString, std::unique_ptr<Mod>> mods_;
    QHash<QString, Open> open_;
    // Requests taken and not yet answered, by their id's JSON; a cancelled one is answered then
    // and taken off, so its late answer is dropped.
    QSet<QString> asked_;
    QList<reference::ReferencePage> referencePages_;
    bool referencePagesRead_ = false;
    std::unique_ptr<Compiles> compiles_;
    std::function<bool(const QString&)> rootAllowed_;
};

// The path of a file URI, cleaned as the index keeps paths; empty for any other URI.
QString pathOfUri(const QString& uri);
QString uriOfPath(const QString& path);

} // namespace tarven::lsp
