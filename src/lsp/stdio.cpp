// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/stdio.h"

#include "lsp/server.h"
#include "platform/application.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tarven::lsp {

namespace {

// Reads standard input on a thread of its own: a blocking read is the one way that works for a
// pipe, a file and a terminal alike on every system. What it reads is handed to `receiver`'s
// thread in order; `closed` runs there once the input ends.
QThread* readInput(QObject* receiver, std::function<void(const QByteArray&)> bytes,
                   std::function<void()> closed) {
    return QThread::create([receiver, bytes = std::move(bytes), closed = std::move(closed)] {
        char buffer[65536];
        for (;;) {
#ifdef Q_OS_WIN
            const int got = _read(0, buffer, sizeof buffer);
#else
            const ssize_t got = ::read(0, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
#endif
            if (got <= 0)
                break;
            QMetaObject::invokeMethod(
                receiver, [bytes, chunk = QByteArray(buffer, qsizetype(got))] { bytes(chunk); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(receiver, closed, Qt::QueuedConnection);
    });
}

void writeAll(const QByteArray& frame) {
    std::fwrite(frame.constData(), 1, size_t(frame.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int runLanguageServer(int argc, char** argv) {
#ifdef Q_OS_WIN
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    setApplicationNames();
    auto server = std::make_unique<Server>();
    QObject::connect(server.get(), &Server::send, &app, &writeAll);
    int code = 0;
    QObject::connect(server.get(), &Server::exitRequested, &app, [&code](int exitCode) {
        code = exitCode;
        QCoreApplication::exit(exitCode);
    });
    // A client gone without `exit`: the server ends with it.
    QThread* reader = readInput(
        &app, [&server](const QByteArray& bytes) { server->receiveBytes(bytes); },
        [&code] {
            qInfo("tarven-lsp: standard input closed");
            code = 1;
            QCoreApplication::exit(1);
        });
    reader->setObjectName(QStringLiteral("stdin reader"));
    qInfo("tarven-lsp: ready on standard input");
    reader->start();
    QCoreApplication::exec();
    // The indexes' workers and a compile's scratch folder are let go of; the reader may still
    // wait in read(), and the process ends without waiting for a thread nothing can wake.
    server.reset();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace tarven::lsp
