// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small client of the tests' own: it drives the language server in this process as an editor
// drives it over its pipes, frame by frame, and waits for its answers without sleeping.
#include "lsp/framing.h"
#include "lsp/server.h"

#include "support/fixtures.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

namespace tarven::test {

class LspClient {
public:
    LspClient() {
        QObject::connect(&server, &lsp::Server::send, &server, [this](const QByteArray& bytes) {
            frames.append(bytes);
            reader_.append(bytes);
            while (const auto frame = reader_.next())
                received.append(QJsonDocument::fromJson(frame->body).object());
        });
        QObject::connect(&server, &lsp::Server::exitRequested, &server,
                         [this](int code) { exitCode = code; });
    }

    static QString uri(const QString& path) { return lsp::uriOfPath(QDir::cleanPath(path)); }

    void sendRaw(const QByteArray& bytes) { server.receiveBytes(bytes); }
    void send(const QJsonObject& message) { sendRaw(lsp::frame(message)); }
    int sendRequest(const QString& method, const QJsonValue& params) {
        const int id = ++lastId_;
        send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
              {QStringLiteral("id"), id},
              {QStringLiteral("method"), method},
              {QStringLiteral("params"), params}});
        return id;
    }
    void notify(const QString& method, const QJsonObject& params = {}) {
        send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
              {QStringLiteral("method"), method},
              {QStringLiteral("params"), params}});
    }
    // The answer to a request; an empty object when none came in time.
    QJsonObject answer(int id) {
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QJsonObject& m : std::as_const(received))
                    if (m.value(QLatin1String("id")) == QJsonValue(id) &&
                        !m.contains(QLatin1String("method"))) {
                        found = m;
                        return true;
                    }
                return false;
            },
            20000);
        return found;
    }
    QJsonObject request(const QString& method, const QJsonValue& params) {
        return answer(sendRequest(method, params));
    }
    QJsonValue result(const QString& method, const QJsonValue& params) {
        return request(method, params).value(QLatin1String("result"));
    }
    // The notifications of a method received so far.
    QList<QJsonObject> notifications(const QString& method) const {
        QList<QJsonObject> list;
        for (const QJsonObject& m : received)
            if (m.value(QLatin1String("method")) == method)
                list << m.value(QLatin1String("params")).toObject();
        return list;
    }

    QJsonObject initialize(const QString& root, const QJsonObject& capabilities = {}) {
        const QJsonObject answer =
            request(QStringLiteral("initialize"),
                    QJsonObject{{QStringLiteral("processId"), QJsonValue::Null},
                                {QStringLiteral("rootUri"),
                                 root.isEmpty() ? QJsonValue() : QJsonValue(uri(root))},
                                {QStringLiteral("capabilities"), capabilities}});
        notify(QStringLiteral("initialized"));
        return answer;
    }
    void open(const QString& path, const QString& text) {
        notify(QStringLiteral("textDocument/didOpen"),
               {{QStringLiteral("textDocument"),
                 QJsonObject{{QStringLiteral("uri"), uri(path)},
                             {QStringLiteral("languageId"), QStringLiteral("quakec")},
                             {QStringLiteral("version"), 1},
                             {QStringLiteral("text"), text}}}});
    }
    static QJsonObject at(const QString& path, int line, int character) {
        return {
            {QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri(path)}}},
            {QStringLiteral("position"), QJsonObject{{QStringLiteral("line"), line},
                                                     {QStringLiteral("character"), character}}}};
    }

    lsp::Server server;
    QList<QByteArray> frames;
    QList<QJsonObject> received;
    int exitCode = -1;

private:
    lsp::FrameReader reader_;
    int lastId_ = 0;
};

// "file:line:start-end" of a Location, with the path's name only: compact to compare.
inline QString place(const QJsonValue& location) {
    const QJsonObject l = location.toObject();
    const QJsonObject range = l.value(QLatin1String("range")).toObject();
    const QJsonObject start = range.value(QLatin1String("start")).toObject();
    const QJsonObject end = range.value(QLatin1String("end")).toObject();
    return QStringLiteral("%1:%2:%3-%4")
        .arg(QUrl(l.value(QLatin1String("uri")).toString()).fileName())
        .arg(start.value(QLatin1String("line")).toInt())
        .arg(start.value(QLatin1String("character")).toInt())
        .arg(end.value(QLatin1String("character")).toInt());
}

// Every file of a tree with its bytes: what must not change under the server.
inline QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readBytes(path));
    }
    return files;
}

inline QStringList places(const QJsonValue& locations) {
    QStringList list;
    for (const QJsonValue& l : locations.toArray())
        list << place(l);
    return list;
}

} // namespace tarven::test
