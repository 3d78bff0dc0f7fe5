// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as an editor starts it: `tarven --lsp` over its pipes, with no display,
// the mod compiled on save into a scratch copy, and real editors' clients (Neovim, Emacs's
// eglot) when they are installed.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "lsp/framing.h"
#include "lsp/server.h"
#include "lsp_client.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace tarven::test;

namespace {

// The program on pipes, read frame by frame.
class Program {
public:
    explicit Program(const QProcessEnvironment& env) {
        process.setProcessEnvironment(env);
        process.start(builtProgram(QStringLiteral(TARVEN_PROGRAM)), {QStringLiteral("--lsp")});
        QVERIFY(process.waitForStarted());
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    void send(const QString& method, const QJsonValue& params, int id = 0) {
        QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (id)
            message.insert(QStringLiteral("id"), id);
        process.write(tarven::lsp::frame(message));
    }
    // The next message that satisfies `wanted`; an empty object when none comes in time.
    template <class F> QJsonObject next(F&& wanted, int timeoutMs = 60000) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (const auto frame = reader.next()) {
                const QJsonObject m = QJsonDocument::fromJson(frame->body).object();
                seen.append(m);
                if (wanted(m))
                    return m;
            }
            if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return {};
            if (process.waitForReadyRead(1000))
                reader.append(process.readAllStandardOutput());
        }
    }
    QJsonValue call(const QString& method, const QJsonValue& params) {
        const int id = ++lastId;
        send(method, params, id);
        return next([id](const QJsonObject& m) {
                   return m.value(QLatin1String("id")) == QJsonValue(id);
               })
            .value(QLatin1String("result"));
    }

    QProcess process;
    tarven::lsp::FrameReader reader;
    QList<QJsonObject> seen;
    int lastId = 0;
};

QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A window system would be refused: the server must need none.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

QString uriOf(const QString& path) {
    return tarven::lsp::uriOfPath(QDir::cleanPath(path));
}

QJsonObject document(const QString& path) {
    return {{QStringLiteral("uri"), uriOf(path)}};
}

QJsonObject at(const QString& path, int line, int character) {
    return {{QStringLiteral("textDocument"), document(path)},
            {QStringLiteral("position"), QJsonObject{{QStringLiteral("line"), line},
                                                     {QStringLiteral("character"), character}}}};
}

const QByteArray defs = "entity self;\r\nvoid end_sys_globals;\r\n.float health;\r\n"
                        "void end_sys_fields;\r\nvoid(string s) dprint = #25;\r\n";
// Line 3 calls heal; the body is in world.qc.
const QByteArray world =
    "// Heals.\r\nvoid(float amount) heal =\r\n{\r\n\tself.health = amount;\r\n};\r\n"
    "void() worldspawn =\r\n{\r\n\theal(5);\r\n\tdprint(\"up\");\r\n};\r\n";

void writeMod(const ModDir& mod) {
    mod.write(QStringLiteral("progs.src"), "../progs.dat\r\ndefs.qc\r\nworld.qc\r\n");
    mod.write(QStringLiteral("defs.qc"), defs);
    mod.write(QStringLiteral("world.qc"), world);
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    // The whole session over the pipes with no display: a definition, malformed input
    // survived, and the server ending when its input closes; nothing written to the mod, and
    // log lines on standard error alone.
    void servesOverItsPipes() {
        ModDir mod;
        writeMod(mod);
        const QMap<QString, QByteArray> before = treeOf(mod.path());
        Program program(withoutDisplay());
        program.call(QStringLiteral("initialize"),
                     QJsonObject{{QStringLiteral("rootUri"), uriOf(mod.path())},
                                 {QStringLiteral("capabilities"), QJsonObject()}});
        program.process.write("Content-Length: 3\r\n\r\n{{{");
        program.process.write("garbage without a header\r\n\r\n");
        const QJsonArray found = program
                                     .call(QStringLiteral("textDocument/definition"),
                                           at(mod.filePath(QStringLiteral("world.qc")), 7, 2))
                                     .toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()
                     .toObject()
                     .value(QLatin1String("range"))
                     .toObject()
                     .value(QLatin1String("start"))
                     .toObject()
                     .value(QLatin1String("line"))
                     .toInt(),
                 1);
        int parseErrors = 0;
        for (const QJsonObject& m : std::as_const(program.seen))
            parseErrors +=
                m.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt() ==
                -32700;
        QCOMPARE(parseErrors, 2);
        program.process.closeWriteChannel();
        QVERIFY(program.process.waitForFinished(30000));
        QVERIFY2(!program.process.readAllStandardError().isEmpty(), "log lines on standard error");
        QCOMPARE(treeOf(mod.path()), before);
    }

    // On save the mod is compiled with fteqcc in a scratch copy: its messages are published for
    // the file they name, with their severity, and cleared once it compiles clean.
    void savesArePublishedAsDiagnostics() {
        if (QStringLiteral(FTEQCC).isEmpty())
            QSKIP("fteqcc is not installed");
        ModDir mod;
        writeMod(mod);
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(FTEQCC)).path());
        Program program(env);
        program.call(QStringLiteral("initialize"),
                     QJsonObject{{QStringLiteral("rootUri"), uriOf(mod.path())},
                                 {QStringLiteral("capabilities"), QJsonObject()}});
        const QString path = QDir::cleanPath(mod.filePath(QStringLiteral("world.qc")));
        mod.write(QStringLiteral("world.qc"),
                  world + "void() broken = { undefined_thing(); };\r\n");
        const QMap<QString, QByteArray> before = treeOf(mod.path());
        auto diagnosticsOf = [&](auto&& wanted) {
            return program.next([&](const QJsonObject& m) {
                return m.value(QLatin1String("method")).toString() ==
                           QLatin1String("textDocument/publishDiagnostics") &&
                       m.value(QLatin1String("params")).toObject().value(QLatin1String("uri")) ==
                           uriOf(path) &&
                       wanted(m.value(QLatin1String("params"))
                                  .toObject()
                                  .value(QLatin1String("diagnostics"))
                                  .toArray());
            });
        };
        program.send(QStringLiteral("textDocument/didSave"),
                     QJsonObject{{QStringLiteral("textDocument"), document(path)}});
        const QJsonObject broken =
            diagnosticsOf([](const QJsonArray& list) { return !list.isEmpty(); });
        QVERIFY2(!broken.isEmpty(), "diagnostics published");
        const QJsonObject first = broken.value(QLatin1String("params"))
                                      .toObject()
                                      .value(QLatin1String("diagnostics"))
                                      .toArray()
                                      .first()
                                      .toObject();
        QCOMPARE(first.value(QLatin1String("severity")).toInt(), 1);
        QCOMPARE(first.value(QLatin1String("range"))
                     .toObject()
                     .value(QLatin1String("start"))
                     .toObject()
                     .value(QLatin1String("line"))
                     .toInt(),
                 10);
        QVERIFY2(first.value(QLatin1String("message"))
                     .toString()
                     .contains(QLatin1String("undefined_thing")),
                 qPrintable(first.value(QLatin1String("message")).toString()));
        mod.write(QStringLiteral("world.qc"), world);
        program.send(QStringLiteral("textDocument/didSave"),
                     QJsonObject{{QStringLiteral("textDocument"), document(path)}});
        QVERIFY2(!diagnosticsOf([](const QJsonArray& list) { return list.isEmpty(); }).isEmpty(),
                 "diagnostics cleared");
        // Neither progs.dat nor a log came into the mod (or beside it).
        QMap<QString, QByteArray> after = treeOf(mod.path());
        after.insert(QStringLiteral("world.qc"), before.value(QStringLiteral("world.qc")));
        QCOMPARE(after, before);
    }

    // Without any compiler the user is told once, not at every save. A FIFO as the settings
    // file (where the server looks for the compiler the GO! page names) held the first save's
    // compile for good, and every answer after it: it is passed over.
    void noCompilerIsToldOnce_data() {
        QTest::addColumn<bool>("fifoSettings");
        QTest::addRow("settings read") << false;
        QTest::addRow("settings file a FIFO") << true;
    }
    void noCompilerIsToldOnce() {
        QFETCH(bool, fifoSettings);
        ModDir mod;
        writeMod(mod);
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("PATH"), mod.filePath(QStringLiteral("nowhere")));
        QTemporaryDir config;
        if (fifoSettings) {
            QVERIFY(QDir(config.path()).mkdir(QStringLiteral("tarven")));
            QCOMPARE(
                ::mkfifo(QFile::encodeName(config.filePath(QStringLiteral("tarven/tarven.conf")))
                             .constData(),
                         0600),
                0);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        }
        Program program(env);
        program.call(QStringLiteral("initialize"),
                     QJsonObject{{QStringLiteral("rootUri"), uriOf(mod.path())},
                                 {QStringLiteral("capabilities"), QJsonObject()}});
        const QString path = mod.filePath(QStringLiteral("world.qc"));
        for (int i = 0; i < 3; ++i)
            program.send(QStringLiteral("textDocument/didSave"),
                         QJsonObject{{QStringLiteral("textDocument"), document(path)}});
        // Answered after the saves: every message they caused came before it.
        program.call(QStringLiteral("shutdown"), QJsonValue());
        int told = 0;
        for (const QJsonObject& m : std::as_const(program.seen))
            told +=
                m.value(QLatin1String("method")).toString() == QLatin1String("window/showMessage");
        QCOMPARE(told, 1);
        program.send(QStringLiteral("exit"), QJsonValue());
        QVERIFY(program.process.waitForFinished(30000));
        QCOMPARE(program.process.exitCode(), 0);
    }

    // Real editors' clients on the server: Neovim's built-in one and Emacs's eglot, each started
    // by the editor on a small mod, asking a definition, the references and a hover.
    void realEditorsUseIt_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("Neovim") << QStringLiteral(NVIM)
                                << QStringList{"--headless", "--clean", "-n", "-c",
                                               "luafile " TARVEN_LSP_SCRIPTS "/neovim.lua"};
        QTest::addRow("Emacs eglot")
            << QStringLiteral(EMACS)
            << QStringList{"--batch", "-l", TARVEN_LSP_SCRIPTS "/eglot.el"};
    }
    void realEditorsUseIt() {
        QFETCH(QString, editor);
        QFETCH(QStringList, arguments);
        if (editor.isEmpty())
            QSKIP("the editor is not installed (scripts/install-deps installs it)");
        ModDir mod;
        writeMod(mod);
        const QMap<QString, QByteArray> before = treeOf(mod.path());
        QTemporaryDir scratch;
        const QString out = scratch.filePath(QStringLiteral("answers.txt"));
        QProcess process;
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("TARVEN"), builtProgram(QStringLiteral(TARVEN_PROGRAM)));
        env.insert(QStringLiteral("MOD"), QDir::cleanPath(mod.path()));
        env.insert(QStringLiteral("OUT"), out);
        // The editors' own files (state, caches) go to the scratch folder.
        env.insert(QStringLiteral("HOME"), scratch.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), scratch.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(scratch.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(editor, arguments);
        QVERIFY(process.waitForFinished(120000));
        const QString log = QString::fromUtf8(process.readAll());
        const QStringList answers =
            QString::fromUtf8(readBytes(out)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(answers.size() == 3, qPrintable(answers.join(u'\n') + u'\n' + log));
        QCOMPARE(answers.at(0), QStringLiteral("definition world.qc:1:19"));
        QCOMPARE(answers.at(1), QStringLiteral("references world.qc:1:19 world.qc:7:1"));
        QVERIFY2(answers.at(2).contains(QLatin1String("void(string s) dprint = #25;")) &&
                     answers.at(2).contains(QLatin1String("developer")),
                 qPrintable(answers.at(2)));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(treeOf(mod.path()), before);
    }
};

TARVEN_TEST(ProgramTest);
#include "program_test.moc"
