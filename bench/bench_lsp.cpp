// SPDX-License-Identifier: GPL-3.0-or-later
// The language server on the generated mod of 600 files: initialize to the first answered
// workspace/symbol beside the index build alone (the window's index, built and watched), an
// incremental change and a definition in an open file of 100k lines, and the references of a
// field used in every file. The server is driven in this process through its framing, as a
// client's bytes reach it.
#include "bench_main.h"
#include "generated_mod.h"

#include "../tests/support/generated_quakec.h"
#include "lsp/framing.h"
#include "lsp/server.h"
#include "navigation/mod_index.h"
#include "navigation/symbol_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>
#include <memory>

namespace {

// The server's log lines (an index started, ...) would interleave with the figures.
[[maybe_unused]] const bool quiet = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("default.info=false"));
    return true;
}();

// A client of the benchmark's own: sends frames, waits for the answer to a request.
class Client {
public:
    Client() {
        QObject::connect(server.get(), &tarven::lsp::Server::send, server.get(),
                         [this](const QByteArray& bytes) {
                             reader_.append(bytes);
                             while (const auto frame = reader_.next()) {
                                 // An answer's id opens it (the server writes its keys in
                                 // order); its body is kept and read only where looked into,
                                 // so the time is the server's, not this client's parse.
                                 if (!frame->body.startsWith("{\"id\":"))
                                     continue;
                                 answers_.insert(
                                     frame->body.mid(6, frame->body.indexOf(',') - 6).toInt(),
                                     frame->body);
                             }
                         });
    }
    int request(const QString& method, const QJsonValue& params) {
        const int id = ++last_;
        server->receiveBytes(tarven::lsp::frame({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                 {QStringLiteral("id"), id},
                                                 {QStringLiteral("method"), method},
                                                 {QStringLiteral("params"), params}}));
        return id;
    }
    void notify(const QString& method, const QJsonObject& params) {
        server->receiveBytes(tarven::lsp::frame({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                 {QStringLiteral("method"), method},
                                                 {QStringLiteral("params"), params}}));
    }
    QByteArray waitRaw(int id) {
        while (!answers_.contains(id))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return answers_.take(id);
    }
    QJsonObject wait(int id) { return QJsonDocument::fromJson(waitRaw(id)).object(); }
    QByteArray callRaw(const QString& method, const QJsonValue& params) {
        return waitRaw(request(method, params));
    }
    QJsonObject call(const QString& method, const QJsonValue& params) {
        return wait(request(method, params));
    }
    void initialize(const QString& root) {
        call(QStringLiteral("initialize"),
             QJsonObject{{QStringLiteral("rootUri"), uriOf(root)},
                         {QStringLiteral("capabilities"), QJsonObject()}});
        notify(QStringLiteral("initialized"), {});
    }
    static QString uriOf(const QString& path) {
        return tarven::lsp::uriOfPath(QDir::cleanPath(path));
    }
    static QJsonObject at(const QString& path, int line, int character) {
        return {
            {QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uriOf(path)}}},
            {QStringLiteral("position"), QJsonObject{{QStringLiteral("line"), line},
                                                     {QStringLiteral("character"), character}}}};
    }

    std::unique_ptr<tarven::lsp::Server> server = std::make_unique<tarven::lsp::Server>();

private:
    tarven::lsp::FrameReader reader_;
    QHash<int, QByteArray> answers_;
    int last_ = 0;
};

// The floor: the window's index of the mod, from setRoot to the table in (built on its worker,
// then watched).
void BM_LspIndexFloor(benchmark::State& state) {
    mod();
    for (auto _ : state) {
        auto index = std::make_unique<tarven::navigation::ModIndex>();
        index->setRoot(mod().path());
        while (!index->isReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(index->table().symbolCount());
        // Let go of outside the time, as the server is below.
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LspIndexFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh server: initialize, then the first workspace/symbol answered (it waits for the index).
void BM_LspInitializeToWorkspaceSymbol(benchmark::State& state) {
    mod();
    for (auto _ : state) {
        Client client;
        client.initialize(mod().path());
        const QJsonObject answer =
            client.call(QStringLiteral("workspace/symbol"),
                        QJsonObject{{QStringLiteral("query"), QStringLiteral("Func1_")}});
        if (answer.value(QLatin1String("result")).toArray().isEmpty())
            state.SkipWithError("no symbols");
        state.PauseTiming();
        client.server.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LspInitializeToWorkspaceSymbol)->Unit(benchmark::kMillisecond)->UseRealTime();

// In an open file of 100k lines: one character typed (an incremental change), then a
// definition asked of a name on that line; the answer has come back when the time stops.
void BM_LspChangeAndDefinition(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.qc"));
    QString text = tarven::test::generatedQuakeC(100000);
    // The line the caret types on: it calls a function defined at the top of the file.
    text.prepend(QStringLiteral("void() target_func = {};\n"));
    const int line = 50000;
    QStringList lines = text.split(u'\n');
    lines[line] = QStringLiteral("\ttarget_func();");
    text = lines.join(u'\n');
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toLatin1());
    file.close();
    Client client;
    client.initialize(dir.path());
    client.notify(QStringLiteral("textDocument/didOpen"),
                  {{QStringLiteral("textDocument"),
                    QJsonObject{{QStringLiteral("uri"), Client::uriOf(path)},
                                {QStringLiteral("languageId"), QStringLiteral("quakec")},
                                {QStringLiteral("version"), 1},
                                {QStringLiteral("text"), text}}}});
    client.call(QStringLiteral("textDocument/definition"), Client::at(path, line, 3));
    int version = 1;
    bool space = false;
    for (auto _ : state) {
        // A blank typed before the call, then taken away again at the next turn.
        const QJsonObject range = tarven::lsp::rangeJson({line, 0}, {line, space ? 1 : 0});
        client.notify(QStringLiteral("textDocument/didChange"),
                      {{QStringLiteral("textDocument"),
                        QJsonObject{{QStringLiteral("uri"), Client::uriOf(path)},
                                    {QStringLiteral("version"), ++version}}},
                       {QStringLiteral("contentChanges"),
                        QJsonArray{QJsonObject{
                            {QStringLiteral("range"), range},
                            {QStringLiteral("text"), space ? QString() : QStringLiteral(" ")}}}}});
        const QJsonObject answer = client.call(QStringLiteral("textDocument/definition"),
                                               Client::at(path, line, space ? 3 : 4));
        space = !space;
        if (answer.value(QLatin1String("result")).toArray().isEmpty())
            state.SkipWithError("no definition");
    }
}
BENCHMARK(BM_LspChangeAndDefinition)->Unit(benchmark::kMillisecond)->UseRealTime();

// The references of a field every file uses (`health`), across the 600 files.
void BM_LspReferences(benchmark::State& state) {
    static Client* client = [] {
        auto* c = new Client;
        c->initialize(mod().path());
        c->call(QStringLiteral("workspace/symbol"),
                QJsonObject{{QStringLiteral("query"), QStringLiteral("x")}});
        return c;
    }();
    const QString path = mod().filePath(QStringLiteral("0/file0.qc"));
    // "\tif (self.health > 0) ..." is the 13th line of a classic file.
    QJsonObject params = Client::at(path, 12, 12);
    params.insert(QStringLiteral("context"),
                  QJsonObject{{QStringLiteral("includeDeclaration"), true}});
    qsizetype found = 0;
    for (auto _ : state)
        found = client->callRaw(QStringLiteral("textDocument/references"), params).count("\"uri\"");
    state.counters["references"] = double(found);
}
BENCHMARK(BM_LspReferences)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The language server's process, as `tarven --lsp` runs it.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {}, BenchProcess::LanguageServer);
}
