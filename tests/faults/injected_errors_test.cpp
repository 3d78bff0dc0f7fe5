// One failing system call at every call of one save, injected with strace: the save is run
// once to count its calls, then once for each call with that call failing (or the process
// killed as it makes the call). Whatever fails, the file holds the old or the new text, as the
// log says, and nothing typed is lost.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven::test;

namespace {

struct Injection {
    const char* call;
    const char* error; // an errno name; empty: the process is killed at the call instead
};

// The calls a save makes to put bytes on disk, each with the error a real disk gives there.
const Injection failures[] = {
    {"write", "ENOSPC"},   {"fsync", "EIO"},       {"fdatasync", "EIO"}, {"rename", "EXDEV"},
    {"renameat", "EXDEV"}, {"renameat2", "EXDEV"}, {"linkat", "EXDEV"},  {"openat", "EACCES"},
    {"ftruncate", "EIO"},  {"fchmod", "EPERM"},    {"fchown", "EPERM"},
};

// Calls that change what is on disk: a kill just after one of them meets a new state of the
// files; between two of them nothing on disk changes, so one kill there stands for all.
bool changesDisk(const TracedCall& call) {
    static const QStringList names{
        QStringLiteral("write"),     QStringLiteral("pwrite64"),  QStringLiteral("writev"),
        QStringLiteral("fsync"),     QStringLiteral("fdatasync"), QStringLiteral("rename"),
        QStringLiteral("renameat"),  QStringLiteral("renameat2"), QStringLiteral("link"),
        QStringLiteral("linkat"),    QStringLiteral("unlink"),    QStringLiteral("unlinkat"),
        QStringLiteral("ftruncate"), QStringLiteral("truncate"),  QStringLiteral("fchmod"),
        QStringLiteral("fchmodat"),  QStringLiteral("chmod"),     QStringLiteral("fchown"),
        QStringLiteral("fchownat"),  QStringLiteral("fsetxattr"), QStringLiteral("setxattr"),
        QStringLiteral("close"),     QStringLiteral("sendfile"),  QStringLiteral("copy_file_range"),
        QStringLiteral("mkdir"),     QStringLiteral("symlink")};
    if (call.name == QLatin1String("openat") || call.name == QLatin1String("open"))
        return call.line.contains(QLatin1String("O_CREAT")) ||
               call.line.contains(QLatin1String("O_TRUNC")) ||
               call.line.contains(QLatin1String("O_TMPFILE"));
    return names.contains(call.name);
}

// An event-loop wake-up: its failure says nothing about the save.
bool isWakeUp(const TracedCall& call) {
    return call.name == QLatin1String("write") &&
           call.line.contains(QLatin1String("\"\\1\\0\\0\\0\\0\\0\\0\\0\", 8)"));
}

// What a kill just after these calls is known to leave behind, until the save is mended: empty
// when nothing. A new text linked under a temporary name before the rename over the file stays
// under that name.
struct Leftovers {
    bool inPlace = false;
    QStringList names; // names beside a.qc made by the save and not yet removed or renamed
    void follow(const TracedCall& call) {
        static const QRegularExpression made(
            QStringLiteral("^\\d+\\s+(?:linkat\\(.*|openat\\(AT_FDCWD), "
                           "\"([^\"]*/a\\.qc\\.[^\"/]+)\", [^)]*\\) = \\d"));
        static const QRegularExpression gone(QStringLiteral(
            "^\\d+\\s+(?:unlink|rename)\\(\"([^\"]*/a\\.qc\\.[^\"/]+)\"[^)]*\\) = 0"));
        if (const auto m = made.match(call.line); m.hasMatch())
            names << m.captured(1);
        if (const auto m = gone.match(call.line); m.hasMatch())
            names.removeAll(m.captured(1));
    }
    QString known() const {
        if (names.isEmpty())
            return {};
        // A write in place leaves its safety copy, which the next load removes or names.
        if (inPlace)
            return {};
        return QStringLiteral("a kill between linking the new text under a temporary name and "
                              "the rename over the file leaves that name behind");
    }
};

struct Scenario {
    const char* name;
    SaveCase::Save save;
    bool hardLinked;
};
const Scenario scenarios[] = {
    {"autosave", SaveCase::Save::Autosave, false},
    {"save key", SaveCase::Save::SaveKey, false},
    {"autosave, hard link", SaveCase::Save::Autosave, true},
};

// The calls of one scenario's save, counted once per run of the suite.
QList<TracedCall> callsOfSave(int scenario) {
    static QMap<int, QList<TracedCall>> counted;
    if (counted.contains(scenario))
        return counted.value(scenario);
    const Scenario& s = scenarios[scenario];
    SaveCase save(s.save, s.hardLinked);
    QTemporaryDir records;
    const QString record = records.filePath(QStringLiteral("count"));
    DriverOptions options;
    options.prefix = straceCommand(record, {});
    const DriverRun run = runDriver(save.dir(), save.commands(), options);
    QList<TracedCall> inside;
    if (run.finished)
        for (const TracedCall& call : readTrace(readBytes(record)))
            if (call.inside && !isWakeUp(call))
                inside << call;
    counted.insert(scenario, inside);
    return inside;
}

} // namespace

class InjectedErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void failingCall_data() { rows(true); }
    void failingCall() { injectAndCheck(); }
    void killedAtCall_data() { rows(false); }
    void killedAtCall() { injectAndCheck(); }

private:
    void rows(bool withErrors) {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("traced");
        QTest::addColumn<QString>("known");
        // One row that skips with the reason, where strace is missing or may not trace.
        const QString missing = missingTool(QStringLiteral("strace"));
        if (!missing.isEmpty() || callsOfSave(0).isEmpty()) {
            QTest::addRow("strace unavailable")
                << -1 << QString() << QString() << 0
                << (missing.isEmpty() ? QStringLiteral("strace cannot trace the driver here (no "
                                                       "ptrace permission?): not tested.")
                                      : missing)
                << QString();
            return;
        }
        for (int s = 0; s < int(std::size(scenarios)); ++s) {
            const QList<TracedCall> calls = callsOfSave(s);
            Leftovers left;
            left.inPlace = scenarios[s].hardLinked;
            for (qsizetype i = 0; i < calls.size(); ++i) {
                const TracedCall& call = calls.at(i);
                if (i > 0)
                    left.follow(calls.at(i - 1));
                QString error;
                if (withErrors) {
                    for (const Injection& f : failures)
                        if (call.name == QLatin1String(f.call))
                            error = QLatin1String(f.error);
                    if (error.isEmpty())
                        continue;
                } else if (i > 0 && !changesDisk(calls.at(i - 1))) {
                    continue;
                }
                QTest::addRow("%s: %s #%d %s", scenarios[s].name, qPrintable(call.name),
                              call.ordinal, qPrintable(error.isEmpty() ? "SIGKILL" : error))
                    << s << call.name << error << call.ordinal << call.line
                    << (error.isEmpty() ? left.known() : QString());
            }
        }
    }

    void injectAndCheck() {
        QFETCH(int, scenario);
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(int, ordinal);
        QFETCH(QString, traced);
        QFETCH(QString, known);
        if (scenario < 0)
            QSKIP(qPrintable(traced));
        const Scenario& s = scenarios[scenario];
        SaveCase save(s.save, s.hardLinked);
        QTemporaryDir records;
        const QString record = records.filePath(QStringLiteral("run"));
        const QString effect =
            error.isEmpty() ? QStringLiteral("signal=SIGKILL") : QStringLiteral("error=") + error;
        DriverOptions options;
        options.prefix = straceCommand(
            record, {QStringLiteral("-e"),
                     QStringLiteral("inject=%1:%2:when=%3").arg(call, effect).arg(ordinal)});
        const DriverRun run = runDriver(save.dir(), save.commands(), options);
        // The counting run and this one make the same calls; a call hit elsewhere tells
        // nothing about the save.
        bool hit = false;
        for (const TracedCall& c : readTrace(readBytes(record)))
            hit = hit || (c.inside && c.line.contains(QLatin1String("INJECTED")));
        if (!hit && error.isEmpty()) {
            const QByteArray all = readBytes(record);
            hit = all.contains("killed by SIGKILL");
        }
        if (!hit)
            QSKIP(qPrintable(QStringLiteral("the run made other calls than the counted one; "
                                            "the call was %1")
                                 .arg(traced)));
        // What the killed run left is known from its own record: the calls it completed.
        if (error.isEmpty()) {
            Leftovers left;
            left.inPlace = s.hardLinked;
            for (const TracedCall& c : readTrace(readBytes(record)))
                if (c.inside && !c.line.contains(QLatin1String(" = ?")))
                    left.follow(c);
            known = left.known();
        }
        const QString problems = save.check(error.isEmpty() ? nullptr : &run);
        if (!known.isEmpty())
            QEXPECT_FAIL("", qPrintable(known), Continue);
        QVERIFY2(problems.isEmpty(), qPrintable(traced + QStringLiteral(" -> ") + problems));
    }
};

TARVEN_TEST(InjectedErrorsTest);
#include "injected_errors_test.moc"
