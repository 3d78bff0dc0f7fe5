// SPDX-License-Identifier: GPL-3.0-or-later
// The language server's framing and message handling over any bytes: no fault, and every frame
// it writes is one whole JSON-RPC message. The stream is read once whole and once a byte at a
// time: the answers are the same.
#include "fuzz_support.h"

#include "lsp/framing.h"
#include "lsp/server.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace tarven;

namespace {

QList<QByteArray> answersTo(const QByteArray& bytes, qsizetype piece) {
    lsp::Server server;
    // No mod is indexed: a made-up URI must not have the target walk the machine's folders.
    server.setRootFilter([](const QString&) { return false; });
    QList<QByteArray> sent;
    QObject::connect(&server, &lsp::Server::send, &server,
                     [&sent](const QByteArray& frame) { sent.append(frame); });
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        server.receiveBytes(bytes.mid(at, piece));
    return sent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_lsp_messages";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QCoreApplication>(argc, argv);
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QList<QByteArray> whole = answersTo(bytes, std::max<qsizetype>(bytes.size(), 1));
    for (const QByteArray& frame : whole) {
        lsp::FrameReader reader;
        reader.append(frame);
        const auto body = reader.next();
        fuzz::require(body && !body->malformed && reader.pending() == 0,
                      "a frame written is one whole message");
        const QJsonDocument message = QJsonDocument::fromJson(body->body);
        fuzz::require(message.isObject() &&
                          message.object().value(QLatin1String("jsonrpc")).toString() ==
                              QLatin1String("2.0"),
                      "a frame written is a JSON-RPC message");
    }
    if (bytes.size() <= 2048)
        fuzz::require(answersTo(bytes, 1) == whole, "the pieces the bytes come in change nothing");
    return 0;
}
