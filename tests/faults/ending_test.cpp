// SPDX-License-Identifier: GPL-3.0-or-later
// The ends nobody answers: a signal (the terminal closed, Ctrl+C, a shutdown) and a kill. The
// real window runs in a process of its own with typed text in the editor and the Man memo; the
// test signals or kills it, then starts it again on the same private store. And what the copies
// cost a switch: no shared directory is listed for them.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace tarven::test;

namespace {

const QByteArray aText = "void() main =\r\n{\r\n};\r\n";
const QByteArray notesText = "notes\r\n";

// Waits until the driver has run its commands up to "wait".
bool waitForWaiting(QProcess& process) {
    process.setReadChannel(QProcess::StandardError);
    while (process.state() == QProcess::Running) {
        while (process.canReadLine())
            if (process.readLine() == "waiting\n")
                return true;
        if (!process.waitForReadyRead(30000))
            return false;
    }
    return false;
}

QStringList recoveryCopies(const QString& home) {
    return QDir(home + QStringLiteral("/XDG_DATA_HOME/tarven/recovery"))
        .entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

} // namespace

class EndingTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        home_ = std::make_unique<QTemporaryDir>();
        writeBytes(dir_->filePath(QStringLiteral("a.qc")), aText);
        writeBytes(dir_->filePath(QStringLiteral("notes.txt")), notesText);
    }

    // SIGTERM, SIGHUP and SIGINT end the program without a question that nobody would answer:
    // with autosave ticked every unsaved text is written, without it each is kept as a recovery
    // copy, and the next start restores them when asked. (SIGHUP and SIGINT ended it at once,
    // SIGTERM waited on a question until the SIGKILL that followed.)
    void signalsKeepEveryText_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("autosave");
        for (const auto& [name, signal] :
             {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}}) {
            QTest::addRow("%s, autosave", name) << signal << true;
            QTest::addRow("%s, no autosave", name) << signal << false;
        }
    }
    void signalsKeepEveryText() {
        QFETCH(int, signal);
        QFETCH(bool, autosave);
        // No copy is due before the signal: the end must make its own.
        QStringList commands{QStringLiteral("recoverydelay"), QStringLiteral("600000"),
                             QStringLiteral("switch"),        QStringLiteral("a.qc"),
                             QStringLiteral("type"),          QStringLiteral("typed "),
                             QStringLiteral("man"),           QStringLiteral("notes.txt"),
                             QStringLiteral("mantype"),       QStringLiteral("memo ")};
        if (!autosave)
            commands << QStringLiteral("untick");
        commands << QStringLiteral("wait");
        DriverOptions options;
        options.home = home_->path();
        options.timeoutMs = 30000;
        bool signalled = false;
        options.meanwhile = [&](QProcess& process) {
            if (waitForWaiting(process))
                signalled = ::kill(pid_t(process.processId()), signal) == 0;
        };
        const DriverRun run = runDriver(dir_->path(), commands, options);
        QVERIFY(signalled);
        QVERIFY2(run.finished,
                 qPrintable(QStringLiteral("exit %1%2: %3")
                                .arg(run.exitCode)
                                .arg(run.crashed ? QStringLiteral(", crashed") : QString(),
                                     run.errors.right(300))));
        QCOMPARE(run.boxes, QStringList());
        const QString a = dir_->filePath(QStringLiteral("a.qc"));
        if (autosave) {
            QCOMPARE(readBytes(a), "typed " + aText);
            QCOMPARE(readBytes(dir_->filePath(QStringLiteral("notes.txt"))), "memo " + notesText);
            QCOMPARE(recoveryCopies(home_->path()), QStringList());
            return;
        }
        QCOMPARE(readBytes(a), aText);
        QCOMPARE(readBytes(dir_->filePath(QStringLiteral("notes.txt"))), notesText);
        QCOMPARE(recoveryCopies(home_->path()).size(), 2);

        DriverOptions again;
        again.home = home_->path();
        const DriverRun next = runDriver(
            dir_->path(),
            {QStringLiteral("answer"), QStringLiteral("yes"), QStringLiteral("offer")}, again);
        QVERIFY2(next.finished, qPrintable(next.errors.right(300)));
        QCOMPARE(next.boxes.size(), 2);
        QCOMPARE(next.editPath, a);
        QCOMPARE(next.editor, "typed " + aText);
        QCOMPARE(next.man, "memo " + notesText);
        QCOMPARE(readBytes(a), aText);
    }

    // kill -9 (or a crash, the out-of-memory killer) leaves the copy written a moment after the
    // edit: the next start offers it; declined for now, it is offered again when the file is
    // opened, and only a Restore puts it in the editor, the file untouched.
    void killedRunIsOfferedAtTheNextStart() {
        DriverOptions options;
        options.home = home_->path();
        options.timeoutMs = 30000;
        bool killed = false;
        options.meanwhile = [&](QProcess& process) {
            if (!waitForWaiting(process))
                return;
            QTRY_VERIFY_WITH_TIMEOUT(!recoveryCopies(home_->path()).isEmpty(), 20000);
            process.kill();
            killed = true;
        };
        const DriverRun run =
            runDriver(dir_->path(),
                      {QStringLiteral("recoverydelay"), QStringLiteral("50"),
                       QStringLiteral("switch"), QStringLiteral("a.qc"), QStringLiteral("type"),
                       QStringLiteral("typed "), QStringLiteral("wait")},
                      options);
        QVERIFY(killed);
        QVERIFY(run.crashed);
        const QString a = dir_->filePath(QStringLiteral("a.qc"));
        QCOMPARE(readBytes(a), aText);

        DriverOptions again;
        again.home = home_->path();
        const DriverRun declined = runDriver(
            dir_->path(),
            {QStringLiteral("answer"), QStringLiteral("cancel"), QStringLiteral("offer")}, again);
        QCOMPARE(declined.boxes.size(), 1);
        QVERIFY2(declined.boxes.first().contains(a), qPrintable(declined.boxes.first()));
        QCOMPARE(declined.editor, QByteArray());
        const DriverRun opened = runDriver(dir_->path(),
                                           {QStringLiteral("answer"), QStringLiteral("yes"),
                                            QStringLiteral("switch"), QStringLiteral("a.qc")},
                                           again);
        QCOMPARE(opened.boxes.size(), 1);
        QCOMPARE(opened.editPath, a);
        QCOMPARE(opened.editor, "typed " + aText);
        QCOMPARE(readBytes(a), aText);
    }

    // A preview or a switch lists no shared directory: each one listed the whole temporary
    // directory for safety copies (0.9 s a click with 300,000 entries there, which any local
    // user can arrange).
    void switchListsNoSharedDirectory() {
        if (const QString missing = missingTool(QStringLiteral("strace")); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        writeBytes(dir_->filePath(QStringLiteral("b.qc")), aText);
        QTemporaryDir records;
        const QString record = records.filePath(QStringLiteral("run"));
        DriverOptions options;
        options.home = home_->path();
        options.prefix = straceCommand(
            record, {QStringLiteral("-e"), QStringLiteral("trace=openat,open,access")});
        const DriverRun run =
            runDriver(dir_->path(),
                      {QStringLiteral("begin"), QStringLiteral("switch"), QStringLiteral("a.qc"),
                       QStringLiteral("switch"), QStringLiteral("b.qc"), QStringLiteral("end")},
                      options);
        QVERIFY2(run.finished, qPrintable(run.errors.right(300)));
        const QString shared = QStringLiteral("\"%1\"").arg(QDir::tempPath());
        int inside = 0;
        for (const TracedCall& call : readTrace(readBytes(record))) {
            if (!call.inside)
                continue;
            ++inside;
            QVERIFY2(
                !(call.line.contains(shared) && call.line.contains(QLatin1String("O_DIRECTORY"))),
                qPrintable(call.line));
        }
        QVERIFY(inside > 0);
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QTemporaryDir> home_;
};

TARVEN_TEST(EndingTest);
#include "ending_test.moc"
