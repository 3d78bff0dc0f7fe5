// SPDX-License-Identifier: GPL-3.0-or-later
// The language server as a client drives it: every request and notification of the protocol
// the server takes, on a small mod in both dialects, through the client of the tests' own.
#include "lsp_client.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QDirIterator>
#include <QStandardPaths>

using namespace tarven::test;

namespace {

const QByteArray defs = "// the engine's globals and fields\r\n"
                        "entity self;\r\n"
                        "float time;\r\n"
                        "void end_sys_globals;\r\n"
                        ".float health;\r\n"
                        ".vector origin;\r\n"
                        "void end_sys_fields;\r\n"
                        "void(string s) dprint = #25;\r\n"
                        "float(float a, float b) maxof = #94;\r\n"
                        ".float armour;\r\n"
                        "void(float amount) heal;\r\n";

const QByteArray world = "// Heals the player by an amount.\r\n"
                         "void(float amount) heal =\r\n"
                         "{\r\n"
                         "\tself.health = maxof(self.health + amount, 100);\r\n"
                         "\tdprint(\"healed\");\r\n"
                         "};\r\n"
                         "$frame stand1 stand2\r\n"
                         "void() worldspawn = { heal(5); };\r\n";

// FTEQCC's dialect: a class with members and a method.
const QByteArray monsters = "class monster {\r\n"
                            "\tfloat hunger;\r\n"
                            "\tvoid() roar;\r\n"
                            "};\r\n"
                            "float count_monsters(float start) { return start; }\r\n";

struct Fixture {
    ModDir mod;
    LspClient client;
    QString file(const QString& name) const { return QDir::cleanPath(mod.filePath(name)); }
    Fixture() {
        mod.write(QStringLiteral("progs.src"),
                  "../progs.dat\r\ndefs.qc\r\nworld.qc\r\nmonsters.qc\r\n");
        mod.write(QStringLiteral("defs.qc"), defs);
        mod.write(QStringLiteral("world.qc"), world);
        mod.write(QStringLiteral("monsters.qc"), monsters);
    }
    void start(const QJsonObject& capabilities = {}) {
        client.initialize(mod.path(), capabilities);
    }
};

// The places of workspace symbols.
QStringList symbolPlaces(const QJsonValue& symbols) {
    QStringList list;
    for (const QJsonValue& s : symbols.toArray())
        list << place(s.toObject().value(QLatin1String("location")));
    return list;
}

// "name(kind)[children]" for a document's symbols.
QStringList outline(const QJsonArray& symbols) {
    QStringList list;
    for (const QJsonValue& value : symbols) {
        const QJsonObject s = value.toObject();
        QString line = QStringLiteral("%1(%2)")
                           .arg(s.value(QLatin1String("name")).toString())
                           .arg(s.value(QLatin1String("kind")).toInt());
        const QJsonArray children = s.value(QLatin1String("children")).toArray();
        if (!children.isEmpty())
            line += u'[' + outline(children).join(u' ') + u']';
        list << line;
    }
    return list;
}

} // namespace

class ProtocolTest : public QObject {
    Q_OBJECT
private slots:
    // Before initialize a request is refused and the server goes on; a message it cannot read
    // gets a parse error, an unknown method MethodNotFound; shutdown and exit end it cleanly.
    void lifecycleAndErrors() {
        Fixture fx;
        QCOMPARE(fx.client.request(QStringLiteral("workspace/symbol"), QJsonObject{})
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("code"))
                     .toInt(),
                 -32002);
        const QJsonObject init = fx.client.initialize(fx.mod.path());
        const QJsonObject capabilities = init.value(QLatin1String("result"))
                                             .toObject()
                                             .value(QLatin1String("capabilities"))
                                             .toObject();
        QCOMPARE(capabilities.value(QLatin1String("positionEncoding")).toString(),
                 QStringLiteral("utf-16"));
        QVERIFY(capabilities.value(QLatin1String("definitionProvider")).toBool());

        fx.client.sendRaw("Content-Length: 7\r\n\r\n{\"id\":1");
        QCOMPARE(fx.client.received.last()
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("code"))
                     .toInt(),
                 -32700);
        fx.client.sendRaw("Content-Type: nothing else\r\n\r\n");
        QCOMPARE(fx.client.received.last()
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("code"))
                     .toInt(),
                 -32700);
        fx.client.sendRaw("Content-Length: 2\r\n\r\n[]");
        QCOMPARE(fx.client.received.last()
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("code"))
                     .toInt(),
                 -32600);
        QCOMPARE(fx.client.request(QStringLiteral("textDocument/noSuchThing"), QJsonObject{})
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("code"))
                     .toInt(),
                 -32601);
        // A file nobody has: no answer to give, and no error.
        QCOMPARE(fx.client.result(QStringLiteral("textDocument/definition"),
                                  LspClient::at(fx.file(QStringLiteral("gone.qc")), 0, 0)),
                 QJsonValue(QJsonValue::Null));
        QCOMPARE(fx.client.result(QStringLiteral("textDocument/hover"),
                                  QJsonObject{{QStringLiteral("textDocument"), 5}}),
                 QJsonValue(QJsonValue::Null));
        QVERIFY(fx.client.request(QStringLiteral("shutdown"), QJsonValue::Null)
                    .contains(QLatin1String("result")));
        QCOMPARE(fx.client.request(QStringLiteral("workspace/symbol"), QJsonObject{})
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("code"))
                     .toInt(),
                 -32600);
        fx.client.notify(QStringLiteral("exit"));
        QCOMPARE(fx.client.exitCode, 0);
    }

    void exitWithoutShutdownIsAnError() {
        LspClient client;
        client.notify(QStringLiteral("exit"));
        QCOMPARE(client.exitCode, 1);
    }

    // A request still waiting for the index is answered RequestCancelled once cancelled, and
    // never a second time.
    void aCancelledRequestIsAnsweredOnce() {
        Fixture fx;
        // initialize, the request and its cancel in one go, before the index can come in.
        fx.client.sendRequest(
            QStringLiteral("initialize"),
            QJsonObject{{QStringLiteral("rootUri"), LspClient::uri(fx.mod.path())}});
        const int id =
            fx.client.sendRequest(QStringLiteral("workspace/symbol"),
                                  QJsonObject{{QStringLiteral("query"), QStringLiteral("heal")}});
        fx.client.notify(QStringLiteral("$/cancelRequest"), {{QStringLiteral("id"), id}});
        const QJsonObject answer = fx.client.answer(id);
        QCOMPARE(
            answer.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(),
            -32800);
        // The next request waits for the same index: once it is answered, the cancelled one
        // has had its chance to answer twice.
        QVERIFY(!fx.client
                     .result(QStringLiteral("workspace/symbol"),
                             QJsonObject{{QStringLiteral("query"), QStringLiteral("heal")}})
                     .toArray()
                     .isEmpty());
        int answers = 0;
        for (const QJsonObject& m : std::as_const(fx.client.received))
            answers += m.value(QLatin1String("id")) == QJsonValue(id);
        QCOMPARE(answers, 1);
    }

    // An answer that waits for the index works on the text as it was asked about: documents
    // opened, changed and closed meanwhile (the open documents' table grows and moves) leave
    // it whole.
    void anAnswerWaitingForTheIndexKeepsItsText() {
        Fixture fx;
        const QString path = fx.file(QStringLiteral("world.qc"));
        fx.client.sendRequest(
            QStringLiteral("initialize"),
            QJsonObject{{QStringLiteral("rootUri"), LspClient::uri(fx.mod.path())}});
        fx.client.open(path, QString::fromLatin1(world));
        const int hover =
            fx.client.sendRequest(QStringLiteral("textDocument/hover"), LspClient::at(path, 7, 23));
        const int rename = fx.client.sendRequest(QStringLiteral("textDocument/prepareRename"),
                                                 LspClient::at(path, 7, 23));
        for (int i = 0; i < 64; ++i)
            fx.client.open(fx.file(QStringLiteral("other%1.qc").arg(i)),
                           QStringLiteral("float x%1;").arg(i));
        fx.client.notify(QStringLiteral("textDocument/didChange"),
                         {{QStringLiteral("textDocument"),
                           QJsonObject{{QStringLiteral("uri"), LspClient::uri(path)},
                                       {QStringLiteral("version"), 2}}},
                          {QStringLiteral("contentChanges"),
                           QJsonArray{QJsonObject{{QStringLiteral("text"), QString()}}}}});
        fx.client.notify(QStringLiteral("textDocument/didClose"),
                         {{QStringLiteral("textDocument"),
                           QJsonObject{{QStringLiteral("uri"), LspClient::uri(path)}}}});
        const QJsonObject hovered =
            fx.client.answer(hover).value(QLatin1String("result")).toObject();
        QCOMPARE(
            place(QJsonObject{{QStringLiteral("uri"), QStringLiteral("file:///x")},
                              {QStringLiteral("range"), hovered.value(QLatin1String("range"))}}),
            QStringLiteral("x:7:22-26"));
        QCOMPARE(fx.client.answer(rename)
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("placeholder"))
                     .toString(),
                 QStringLiteral("heal"));
    }

    // Definitions across files: the body for definition, the prototype for declaration.
    void definitionsAndDeclarations_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("character");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("a field in another file")
            << "definition"
            << "world.qc" << 3 << 8 << QStringList{"defs.qc:4:7-13"};
        QTest::addRow("a body, not its prototype")
            << "definition"
            << "world.qc" << 7 << 23 << QStringList{"world.qc:1:19-23"};
        QTest::addRow("the prototype") << "declaration"
                                       << "world.qc" << 7 << 23 << QStringList{"defs.qc:10:19-23"};
        QTest::addRow("a builtin") << "definition"
                                   << "world.qc" << 4 << 2 << QStringList{"defs.qc:7:15-21"};
        QTest::addRow("a class member")
            << "definition"
            << "monsters.qc" << 4 << 10 << QStringList{"monsters.qc:4:6-20"};
        QTest::addRow("nothing under the caret") << "definition"
                                                 << "world.qc" << 2 << 0 << QStringList{};
    }
    void definitionsAndDeclarations() {
        QFETCH(QString, method);
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(int, character);
        QFETCH(QStringList, expected);
        Fixture fx;
        fx.start();
        QCOMPARE(places(fx.client.result(QStringLiteral("textDocument/") + method,
                                         LspClient::at(fx.file(file), line, character))),
                 expected);
    }

    // An open document's text stands in for the disk's at once: an unsaved new function is
    // found, in full changes and in incremental ones; closed, the disk's text stands again.
    void anUnsavedEditIsSeen() {
        Fixture fx;
        fx.start();
        const QString path = fx.file(QStringLiteral("world.qc"));
        fx.client.open(path, QString::fromLatin1(world));
        auto change = [&](const QJsonObject& edit) {
            fx.client.notify(QStringLiteral("textDocument/didChange"),
                             {{QStringLiteral("textDocument"),
                               QJsonObject{{QStringLiteral("uri"), LspClient::uri(path)},
                                           {QStringLiteral("version"), 2}}},
                              {QStringLiteral("contentChanges"), QJsonArray{edit}}});
        };
        // Line 8 is new: "void() fresh = {};" typed at the end.
        change({{QStringLiteral("range"), rangeAt(8, 0, 8, 0)},
                {QStringLiteral("text"),
                 QStringLiteral("void() fresh = {};\r\nvoid() more = { fresh(); };")}});
        QCOMPARE(places(fx.client.result(QStringLiteral("textDocument/definition"),
                                         LspClient::at(path, 9, 17))),
                 QStringList{"world.qc:8:7-12"});
        QCOMPARE(symbolPlaces(fx.client.result(
                     QStringLiteral("workspace/symbol"),
                     QJsonObject{{QStringLiteral("query"), QStringLiteral("fresh")}})),
                 QStringList{"world.qc:8:7-12"});
        // References count the unsaved uses too, in this file and in the others.
        QCOMPARE(places(fx.client.result(QStringLiteral("textDocument/references"),
                                         LspClient::at(path, 9, 17))),
                 (QStringList{"world.qc:8:7-12", "world.qc:9:16-21"}));
        // A full change replaces the text whole.
        change({{QStringLiteral("text"), QStringLiteral("void() other = {};")}});
        QCOMPARE(places(fx.client.result(QStringLiteral("textDocument/definition"),
                                         LspClient::at(path, 0, 8))),
                 QStringList{"world.qc:0:7-12"});
        QCOMPARE(symbolPlaces(fx.client.result(
                     QStringLiteral("workspace/symbol"),
                     QJsonObject{{QStringLiteral("query"), QStringLiteral("fresh")}})),
                 QStringList{});
        fx.client.notify(QStringLiteral("textDocument/didClose"),
                         {{QStringLiteral("textDocument"),
                           QJsonObject{{QStringLiteral("uri"), LspClient::uri(path)}}}});
        QTRY_COMPARE_WITH_TIMEOUT(
            symbolPlaces(fx.client.result(
                QStringLiteral("workspace/symbol"),
                QJsonObject{{QStringLiteral("query"), QStringLiteral("worldspawn")}})),
            QStringList{"world.qc:7:7-17"}, 20000);
        // Nothing was written to the mod.
        QCOMPARE(fx.mod.read(QStringLiteral("world.qc")), world);
    }

    // A file written by another program is read again: watched as the window's index watches,
    // and when the client says so.
    void filesChangedOnDiskAreReadAgain() {
        Fixture fx;
        fx.start();
        QCOMPARE(symbolPlaces(fx.client.result(
                     QStringLiteral("workspace/symbol"),
                     QJsonObject{{QStringLiteral("query"), QStringLiteral("healer")}})),
                 QStringList{});
        fx.mod.write(QStringLiteral("extra.qc"), "void() healer = {};\r\n");
        fx.client.notify(
            QStringLiteral("workspace/didChangeWatchedFiles"),
            {{QStringLiteral("changes"),
              QJsonArray{QJsonObject{
                  {QStringLiteral("uri"), LspClient::uri(fx.file(QStringLiteral("extra.qc")))},
                  {QStringLiteral("type"), 1}}}}});
        QTRY_VERIFY_WITH_TIMEOUT(
            symbolPlaces(fx.client.result(
                QStringLiteral("workspace/symbol"),
                QJsonObject{{QStringLiteral("query"), QStringLiteral("healer")}})) ==
                QStringList{"extra.qc:0:7-13"},
            20000);
    }

    // References honour includeDeclaration; uses in comments and strings are none.
    void references_data() {
        QTest::addColumn<bool>("declaration");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("with the declarations")
            << true << QStringList{"defs.qc:10:19-23", "world.qc:1:19-23", "world.qc:7:22-26"};
        QTest::addRow("without them") << false << QStringList{"world.qc:7:22-26"};
    }
    void references() {
        QFETCH(bool, declaration);
        QFETCH(QStringList, expected);
        Fixture fx;
        fx.start();
        QJsonObject params = LspClient::at(fx.file(QStringLiteral("world.qc")), 7, 23);
        params.insert(QStringLiteral("context"),
                      QJsonObject{{QStringLiteral("includeDeclaration"), declaration}});
        QStringList got =
            places(fx.client.result(QStringLiteral("textDocument/references"), params));
        got.sort();
        QCOMPARE(got, expected);
    }

    // The outline: functions, fields, globals, constants, frames, and a class with its members.
    void documentSymbols_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("classic") << "world.qc"
                                 << QStringList{"heal(12)", "stand1(22)", "stand2(22)",
                                                "worldspawn(12)"};
        QTest::addRow("FTEQCC class")
            << "monsters.qc" << QStringList{"monster(5)[hunger(8) roar(6)]", "count_monsters(12)"};
        QTest::addRow("fields and globals")
            << "defs.qc" << QStringList{"self(13)",   "time(13)",  "end_sys_globals(13)",
                                        "health(8)",  "origin(8)", "end_sys_fields(13)",
                                        "dprint(12)", "maxof(12)", "armour(8)",
                                        "heal(12)"};
    }
    void documentSymbols() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        Fixture fx;
        fx.start();
        const QJsonValue got = fx.client.result(
            QStringLiteral("textDocument/documentSymbol"),
            QJsonObject{{QStringLiteral("textDocument"),
                         QJsonObject{{QStringLiteral("uri"), LspClient::uri(fx.file(file))}}}});
        QCOMPARE(outline(got.toArray()), expected);
    }

    // Ctrl+T's rules: whole names first, then those that start with the text, then the rest.
    void workspaceSymbols() {
        Fixture fx;
        fx.start();
        const QJsonArray got =
            fx.client
                .result(QStringLiteral("workspace/symbol"),
                        QJsonObject{{QStringLiteral("query"), QStringLiteral("heal")}})
                .toArray();
        QStringList listed;
        for (const QJsonValue& s : got)
            listed << s.toObject().value(QLatin1String("name")).toString() + u' ' +
                          place(s.toObject().value(QLatin1String("location")));
        QCOMPARE(listed, (QStringList{"heal world.qc:1:19-23", "heal defs.qc:10:19-23",
                                      "health defs.qc:4:7-13"}));
    }

    // Hover: the declaration and the comment above it; a builtin or a system field also gets
    // its entry from the reference pages, and only its own entry: not the next builtin listed
    // under it, nor a line of prose that happens to hold a local's name.
    void hover_data() {
        QTest::addColumn<QString>("opened"); // world.qc's unsaved text, or empty for the disk's
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("character");
        QTest::addColumn<QStringList>("holds"); // empty: no hover at all
        QTest::addColumn<QStringList>("lacks");
        const QString locals = QStringLiteral("void() f =\n{\n\tlocal float points, head;\n"
                                              "\tpoints = stof(\"2\");\n\thead = points;\n};\n");
        QTest::addRow("a function and its comment")
            << QString() << 7 << 23
            << QStringList{"void(float amount) heal =", "Heals the player by an amount."}
            << QStringList{};
        QTest::addRow("a builtin: its reference entry")
            << QString() << 4 << 2 << QStringList{"void(string s) dprint = #25;", "developer"}
            << QStringList{};
        QTest::addRow("a system field")
            << QString() << 3 << 8 << QStringList{".float health;", "---"} << QStringList{};
        QTest::addRow("a builtin listed above another")
            << locals << 3 << 11 << QStringList{"float(string s) stof = #81;"}
            << QStringList{"multicast", "#82"};
        QTest::addRow("a local the pages mention in prose")
            << locals << 3 << 2 << QStringList{} << QStringList{};
        QTest::addRow("a local the pages use in an example")
            << locals << 4 << 2 << QStringList{} << QStringList{};
    }
    void hover() {
        QFETCH(QString, opened);
        QFETCH(int, line);
        QFETCH(int, character);
        QFETCH(QStringList, holds);
        QFETCH(QStringList, lacks);
        Fixture fx;
        fx.start();
        const QString path = fx.file(QStringLiteral("world.qc"));
        if (!opened.isEmpty())
            fx.client.open(path, opened);
        const QJsonValue result = fx.client.result(QStringLiteral("textDocument/hover"),
                                                   LspClient::at(path, line, character));
        const QString value = result.toObject()
                                  .value(QLatin1String("contents"))
                                  .toObject()
                                  .value(QLatin1String("value"))
                                  .toString();
        if (holds.isEmpty())
            QVERIFY2(result.isNull(), qPrintable(value));
        for (const QString& part : holds)
            QVERIFY2(value.contains(part), qPrintable(value));
        for (const QString& part : lacks)
            QVERIFY2(!value.contains(part), qPrintable(value));
    }

    // Completion: fields after a dot; otherwise the mod's names, keywords and builtins.
    void completion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addRow("after a dot: fields")
            << "void() f = { self.he" << QStringList{"health"} << QStringList{"heal"};
        QTest::addRow("after a dot with nothing typed")
            << "void() f = { self." << QStringList{"health", "origin", "armour", "hunger"}
            << QStringList{"dprint"};
        QTest::addRow("names, builtins and keywords")
            << "void() f = { ma" << QStringList{"maxof"} << QStringList{"health"};
        QTest::addRow("keywords") << "void() f = { wh" << QStringList{"while"} << QStringList{};
    }
    void completion() {
        QFETCH(QString, text);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Fixture fx;
        fx.start();
        const QString path = fx.file(QStringLiteral("new.qc"));
        fx.client.open(path, text);
        QStringList labels;
        for (const QJsonValue& item : fx.client
                                          .result(QStringLiteral("textDocument/completion"),
                                                  LspClient::at(path, 0, int(text.size())))
                                          .toObject()
                                          .value(QLatin1String("items"))
                                          .toArray())
            labels << item.toObject().value(QLatin1String("label")).toString();
        for (const QString& name : present)
            QVERIFY2(labels.contains(name), qPrintable(labels.join(u' ')));
        for (const QString& name : absent)
            QVERIFY2(!labels.contains(name), qPrintable(labels.join(u' ')));
    }

    // The parameters of the call the caret is in, and which of them it is at.
    void signatureHelp_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("active");
        QTest::addRow("classic builtin, second parameter") << "void() f = { maxof(1, "
                                                           << "float(float a, float b) maxof" << 1;
        QTest::addRow("nested call") << "void() f = { maxof(heal("
                                     << "void(float amount) heal" << 0;
        QTest::addRow("FTEQCC function") << "void() f = { count_monsters("
                                         << "float count_monsters(float start)" << 0;
    }
    void signatureHelp() {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(int, active);
        Fixture fx;
        fx.start();
        const QString path = fx.file(QStringLiteral("new.qc"));
        fx.client.open(path, text);
        const QJsonObject help = fx.client
                                     .result(QStringLiteral("textDocument/signatureHelp"),
                                             LspClient::at(path, 0, int(text.size())))
                                     .toObject();
        QCOMPARE(help.value(QLatin1String("signatures"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QLatin1String("label"))
                     .toString(),
                 label);
        QCOMPARE(help.value(QLatin1String("activeParameter")).toInt(), active);
    }

    void documentHighlight() {
        Fixture fx;
        fx.start();
        QStringList got;
        for (const QJsonValue& h :
             fx.client
                 .result(QStringLiteral("textDocument/documentHighlight"),
                         LspClient::at(fx.file(QStringLiteral("world.qc")), 3, 8))
                 .toArray())
            got << place(
                QJsonObject{{QStringLiteral("uri"), QStringLiteral("file:///x")},
                            {QStringLiteral("range"), h.toObject().value(QLatin1String("range"))}});
        QCOMPARE(got, (QStringList{"x:3:6-12", "x:3:26-32"}));
    }

    // The editor's own classes: type words, comments, strings, functions, fields.
    void semanticTokens() {
        Fixture fx;
        fx.start();
        const QJsonArray data =
            fx.client
                .result(QStringLiteral("textDocument/semanticTokens/full"),
                        QJsonObject{
                            {QStringLiteral("textDocument"),
                             QJsonObject{{QStringLiteral("uri"),
                                          LspClient::uri(fx.file(QStringLiteral("world.qc")))}}}})
                .toObject()
                .value(QLatin1String("data"))
                .toArray();
        const QStringList types = tarven::lsp::Server::tokenTypes();
        QStringList tokens;
        const QStringList lines = QString::fromLatin1(world).split(QStringLiteral("\r\n"));
        int line = 0;
        int start = 0;
        for (qsizetype i = 0; i + 4 < data.size() + 1; i += 5) {
            const int deltaLine = data[i].toInt();
            line += deltaLine;
            start = deltaLine ? data[i + 1].toInt() : start + data[i + 1].toInt();
            tokens << QStringLiteral("%1=%2").arg(lines[line].mid(start, data[i + 2].toInt()),
                                                  types[data[i + 3].toInt()]);
        }
        for (const char* expected :
             {"// Heals the player by an amount.=comment", "void=type", "float=type",
              "heal=function", "health=property", "maxof=function", "\"healed\"=string"})
            QVERIFY2(tokens.contains(QString::fromLatin1(expected)), qPrintable(tokens.join(u' ')));
    }

    // Rename refuses what the engine binds by name or place; anything else is renamed in every
    // file, declarations and uses.
    void rename_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("character");
        QTest::addColumn<bool>("allowed");
        QTest::addRow("a builtin") << 4 << 2 << false;
        QTest::addRow("a system global") << 3 << 2 << false;
        QTest::addRow("a system field") << 3 << 8 << false;
        QTest::addRow("a function of the mod") << 7 << 23 << true;
    }
    void rename() {
        QFETCH(int, line);
        QFETCH(int, character);
        QFETCH(bool, allowed);
        Fixture fx;
        fx.start();
        const QJsonObject at = LspClient::at(fx.file(QStringLiteral("world.qc")), line, character);
        const QJsonObject prepared =
            fx.client.request(QStringLiteral("textDocument/prepareRename"), at);
        QCOMPARE(prepared.contains(QLatin1String("error")), !allowed);
        QJsonObject params = at;
        params.insert(QStringLiteral("newName"), QStringLiteral("mend"));
        const QJsonObject renamed =
            fx.client.request(QStringLiteral("textDocument/rename"), params);
        QCOMPARE(renamed.contains(QLatin1String("error")), !allowed);
        if (!allowed)
            return;
        const QJsonObject changes = renamed.value(QLatin1String("result"))
                                        .toObject()
                                        .value(QLatin1String("changes"))
                                        .toObject();
        QCOMPARE(changes.size(), 2);
        QCOMPARE(
            changes.value(LspClient::uri(fx.file(QStringLiteral("world.qc")))).toArray().size(), 2);
        QCOMPARE(changes.value(LspClient::uri(fx.file(QStringLiteral("defs.qc")))).toArray().size(),
                 1);
    }

    // A line with Windows-1252 high bytes before a name: the column counts what the client
    // counts, UTF-16 code units or UTF-8 bytes; lone CR line breaks count as the editor counts.
    void positionsOfTheClientsEncoding_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("expected");
        QTest::addRow("utf-16 by default") << ""
                                           << "accents.qc:1:17-22";
        QTest::addRow("utf-8 when offered") << "utf-8"
                                            << "accents.qc:1:22-27";
    }
    void positionsOfTheClientsEncoding() {
        QFETCH(QString, encoding);
        QFETCH(QString, expected);
        Fixture fx;
        // "// ça € ë" then "/* éèà€ */ float fresh;" with lone CR breaks; the euro is 0x80.
        fx.mod.write(
            QStringLiteral("accents.qc"),
            "// \xe7"
            "a \x80 \xeb\r/* \xe9\xe8\xe0\x80 */ float fresh;\rvoid() f = { fresh = 1; };\r");
        QJsonObject capabilities;
        if (!encoding.isEmpty())
            capabilities.insert(QStringLiteral("general"),
                                QJsonObject{{QStringLiteral("positionEncodings"),
                                             QJsonArray{encoding, QStringLiteral("utf-16")}}});
        const QJsonObject init = fx.client.initialize(fx.mod.path(), capabilities);
        QCOMPARE(init.value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("capabilities"))
                     .toObject()
                     .value(QLatin1String("positionEncoding"))
                     .toString(),
                 encoding.isEmpty() ? QStringLiteral("utf-16") : encoding);
        QCOMPARE(
            places(fx.client.result(QStringLiteral("textDocument/definition"),
                                    LspClient::at(fx.file(QStringLiteral("accents.qc")), 2, 15))),
            QStringList{expected});
    }

    // A file outside the workspace belongs to the nearest folder upwards that holds a
    // progs.src, else to its own folder.
    void rootOfAFileOutsideTheWorkspace() {
        Fixture fx;
        fx.mod.write(QStringLiteral("other/progs.src"), "progs.dat\r\na.qc\r\n");
        fx.mod.write(QStringLiteral("other/a.qc"), "void() other_thing = {};\r\n");
        fx.mod.write(QStringLiteral("other/sub/b.qc"), "void() b = { other_thing(); };\r\n");
        fx.mod.write(QStringLiteral("lone/c.qc"), "void() c = {};\r\nvoid() d = { c(); };\r\n");
        fx.client.initialize(fx.mod.filePath(QStringLiteral("empty")));
        QCOMPARE(places(fx.client.result(
                     QStringLiteral("textDocument/definition"),
                     LspClient::at(fx.file(QStringLiteral("other/sub/b.qc")), 0, 16))),
                 QStringList{"a.qc:0:7-18"});
        QCOMPARE(
            places(fx.client.result(QStringLiteral("textDocument/definition"),
                                    LspClient::at(fx.file(QStringLiteral("lone/c.qc")), 1, 13))),
            QStringList{"c.qc:0:7-8"});
    }

    // A mod of 600 files: the index comes in, answers cover every file, nothing is written.
    void aModOfSixHundredFiles() {
        ModDir mod;
        QByteArray progs = "../progs.dat\r\ndefs.qc\r\n";
        mod.write(QStringLiteral("defs.qc"), defs);
        for (int f = 0; f < 600; ++f) {
            const QByteArray id = QByteArray::number(f);
            const QString name = QStringLiteral("sub%1/file%2.qc").arg(f % 10).arg(f);
            mod.write(name, "void() func" + id + " =\r\n{\r\n\tself.health = self.health + " + id +
                                ";\r\n\theal(1);\r\n};\r\n");
            progs += name.toLatin1() + "\r\n";
        }
        mod.write(QStringLiteral("world.qc"), world);
        mod.write(QStringLiteral("progs.src"), progs + "world.qc\r\n");
        const QMap<QString, QByteArray> before = treeOf(mod.path());
        LspClient client;
        client.initialize(mod.path());
        QCOMPARE(symbolPlaces(client.result(
                     QStringLiteral("workspace/symbol"),
                     QJsonObject{{QStringLiteral("query"), QStringLiteral("func599")}})),
                 QStringList{"file599.qc:0:7-14"});
        QJsonObject params =
            LspClient::at(QDir::cleanPath(mod.filePath(QStringLiteral("world.qc"))), 3, 8);
        params.insert(QStringLiteral("context"),
                      QJsonObject{{QStringLiteral("includeDeclaration"), false}});
        // Two uses in each of the 600 files and two in world.qc.
        QCOMPARE(client.result(QStringLiteral("textDocument/references"), params).toArray().size(),
                 1202);
        QCOMPARE(treeOf(mod.path()), before);
    }

private:
    static QJsonObject rangeAt(int l1, int c1, int l2, int c2) {
        return tarven::lsp::rangeJson({l1, c1}, {l2, c2});
    }
};

TARVEN_TEST(ProtocolTest);
#include "protocol_test.moc"
