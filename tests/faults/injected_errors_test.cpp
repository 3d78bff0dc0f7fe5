// One failing system call at every call of one save, injected with strace: the save is run
// once to count its calls, then once for each call with that call failing (or the process
// killed as it makes the call). Whatever fails, the file holds the old or the new text, as the
// log says, and nothing typed is lost.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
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

// What a kill just after these calls leaves behind that the check does not allow: empty when
// nothing. QSaveFile links the new text under a temporary name before it renames it over the
// file; a kill between the two leaves that name, which Qt never removes.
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

// One of the save's own calls, with a signature that names it alike in every run: the call
// without its result, the mod directory written DIR, descriptors FD, temporary names' random
// part XXXXXX, and its count among the calls of that signature.
struct SaveCall {
    TracedCall call;
    QString signature;
};

QString normalized(const TracedCall& c, const QString& dir, const QString& home) {
    // Only what strace shows at the call's entry: a killed call is printed without the
    // arguments the system fills in (structures, buffers read) and without its result.
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression random(QStringLiteral("^(DIR/.*?)[A-Za-z0-9]{6}$"));
    static const QRegularExpression procFd(QStringLiteral("/proc/self/fd/\\d+"));
    // A safety copy's name carries the key of the file's path and its inode, new every run.
    static const QRegularExpression key(QStringLiteral("/[0-9a-f]{32}-\\d+-\\d+\\."));
    static const QStringList filled{QStringLiteral("read"), QStringLiteral("pread64"),
                                    QStringLiteral("readv")};
    static const QStringList firstOnly{QStringLiteral("readlink"),   QStringLiteral("getxattr"),
                                       QStringLiteral("lgetxattr"),  QStringLiteral("fgetxattr"),
                                       QStringLiteral("listxattr"),  QStringLiteral("llistxattr"),
                                       QStringLiteral("flistxattr"), QStringLiteral("getdents64")};
    QString t = c.line.mid(c.line.indexOf(c.name) + c.name.size() + 1);
    for (const QString& end : {QStringLiteral("{"), QStringLiteral("<unfinished")})
        if (const qsizetype at = t.indexOf(end); at >= 0)
            t.truncate(at);
    const QString first = t.section(u',', 0, 0).section(u')', 0, 0).trimmed();
    QString out = c.name + u'(' +
                  (first.isEmpty() || first.startsWith(u'"') ? QString()
                   : first.at(0).isDigit()                   ? QStringLiteral("FD")
                                                             : first);
    if (filled.contains(c.name))
        return out + u')';
    auto it = quoted.globalMatch(t);
    while (it.hasNext()) {
        QString text = it.next().captured(1);
        text.replace(dir, QStringLiteral("DIR"));
        text.replace(home, QStringLiteral("DIR/HOME"));
        text.replace(key, QStringLiteral("/KEY."));
        text.replace(random, QStringLiteral("\\1XXXXXX"));
        text.replace(procFd, QStringLiteral("/proc/self/fd/FD"));
        out += QStringLiteral(", \"") + text + u'"';
        if (firstOnly.contains(c.name))
            break;
    }
    return out + u')';
}

// The calls between the marks that name a path in dir (or in home, where the private store of
// copies is) or use a descriptor opened there (other threads' wake-ups and the like are left
// out: their number differs from run to run), and the end mark.
QList<SaveCall> saveCalls(const QList<TracedCall>& calls, const QString& dir, const QString& home) {
    static const QRegularExpression fdArg(QStringLiteral("^\\d+\\s+\\w+\\((\\d+)[,)]"));
    static const QRegularExpression opened(QStringLiteral("\\)\\s+= (\\d+)"));
    QList<SaveCall> out;
    QSet<QString> fds;
    QHash<QString, int> seen;
    for (const TracedCall& c : calls) {
        if (!c.inside)
            continue;
        const QString fd = fdArg.match(c.line).captured(1);
        const bool onFd = !fd.isEmpty() && fds.contains(fd);
        const bool named = c.line.contains(dir) || c.line.contains(home);
        if (!onFd && !named && !c.line.contains(QLatin1String("\"/tarven-fault-end\"")))
            continue;
        if (named && c.name == QLatin1String("openat"))
            if (const auto m = opened.match(c.line); m.hasMatch())
                fds.insert(m.captured(1));
        if (onFd && c.name == QLatin1String("close"))
            fds.remove(fd);
        const QString n = normalized(c, dir, home);
        out << SaveCall{c, n + QStringLiteral(" #") + QString::number(++seen[n])};
    }
    return out;
}

// How many calls of that name the main thread made before the begin mark.
int callsBefore(const QList<TracedCall>& calls, const QString& name) {
    int count = 0;
    for (const TracedCall& c : calls) {
        if (c.inside)
            break;
        if (c.name == name && c.pid == calls.first().pid)
            ++count;
    }
    return count;
}

struct Counted {
    QList<SaveCall> calls;
    QList<TracedCall> all;
};

// The calls of one scenario's save, counted once per run of the suite.
const Counted& callsOfSave(int scenario) {
    static QMap<int, Counted> counted;
    if (!counted.contains(scenario)) {
        const Scenario& s = scenarios[scenario];
        SaveCase save(s.save, s.hardLinked);
        QTemporaryDir records;
        const QString record = records.filePath(QStringLiteral("count"));
        DriverOptions options;
        options.prefix = straceCommand(record, {});
        const DriverRun run = runDriver(save.dir(), save.commands(), save.options(options));
        Counted c;
        if (run.finished) {
            c.all = readTrace(readBytes(record));
            c.calls = saveCalls(c.all, save.dir(), save.options().home);
        }
        counted.insert(scenario, c);
    }
    return counted[scenario];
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
        QTest::addColumn<QString>("signature");
        // One row that skips with the reason, where strace is missing or may not trace.
        const QString missing = missingTool(QStringLiteral("strace"));
        if (!missing.isEmpty() || callsOfSave(0).calls.isEmpty()) {
            QTest::addRow("strace unavailable")
                << -1 << QString() << QString() << 0
                << (missing.isEmpty() ? QStringLiteral("strace cannot trace the driver here (no "
                                                       "ptrace permission?): not tested.")
                                      : missing)
                << QString();
            return;
        }
        for (int s = 0; s < int(std::size(scenarios)); ++s) {
            const QList<SaveCall>& calls = callsOfSave(s).calls;
            for (qsizetype i = 0; i < calls.size(); ++i) {
                const TracedCall& call = calls.at(i).call;
                QString error;
                if (withErrors) {
                    for (const Injection& f : failures)
                        if (call.name == QLatin1String(f.call))
                            error = QLatin1String(f.error);
                    if (error.isEmpty())
                        continue;
                } else if (i > 0 && !changesDisk(calls.at(i - 1).call)) {
                    continue;
                }
                QTest::addRow("%s: %s", scenarios[s].name,
                              qPrintable(calls.at(i).signature.left(90) + u' ' +
                                         (error.isEmpty() ? QStringLiteral("SIGKILL") : error)))
                    << s << call.name << error << call.ordinal << call.line
                    << calls.at(i).signature;
            }
        }
    }

    void injectAndCheck() {
        QFETCH(int, scenario);
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(int, ordinal);
        QFETCH(QString, traced);
        QFETCH(QString, signature);
        if (scenario < 0)
            QSKIP(qPrintable(traced));
        const Scenario& s = scenarios[scenario];
        const int countedBefore = callsBefore(callsOfSave(scenario).all, call);
        const QString effect =
            error.isEmpty() ? QStringLiteral("signal=SIGKILL") : QStringLiteral("error=") + error;
        // strace counts a thread's calls from its start, and other threads make the main
        // thread's count differ from run to run: a run that hit another call is repeated with
        // the count that run showed, and a row that cannot be hit is skipped, never failed.
        int when = ordinal;
        for (int attempt = 0; attempt < 4; ++attempt) {
            SaveCase save(s.save, s.hardLinked);
            QTemporaryDir records;
            const QString record = records.filePath(QStringLiteral("run"));
            DriverOptions options;
            options.prefix = straceCommand(
                record, {QStringLiteral("-e"),
                         QStringLiteral("inject=%1:%2:when=%3").arg(call, effect).arg(when)});
            const DriverRun run = runDriver(save.dir(), save.commands(), save.options(options));
            const QList<TracedCall> all = readTrace(readBytes(record));
            const QList<SaveCall> calls = saveCalls(all, save.dir(), save.options().home);
            const SaveCall* hit = nullptr;
            int seenAt = -1;
            for (const SaveCall& c : calls) {
                const bool injected = error.isEmpty()
                                          ? c.call.line.contains(QLatin1String(" = ?"))
                                          : c.call.line.contains(QLatin1String("(INJECTED)"));
                if (injected && c.signature == signature)
                    hit = &c;
                if (c.signature == signature)
                    seenAt = c.call.ordinal;
            }
            if (!hit) {
                const int next =
                    seenAt > 0 ? seenAt : when + callsBefore(all, call) - countedBefore;
                if (next == when)
                    break;
                when = next;
                continue;
            }
            // What the killed run left is known from its own record: the calls it completed.
            QString known;
            if (error.isEmpty()) {
                Leftovers left;
                left.inPlace = s.hardLinked;
                for (const SaveCall& c : calls)
                    if (!c.call.line.contains(QLatin1String(" = ?")))
                        left.follow(c.call);
                known = left.known();
            }
            const QString problems = save.check(error.isEmpty() ? nullptr : &run);
            if (!known.isEmpty())
                QEXPECT_FAIL("", qPrintable(known), Continue);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(hit->call.line + QStringLiteral(" -> ") + problems));
            return;
        }
        QSKIP(qPrintable(QStringLiteral("the call could not be hit: the runs numbered it "
                                        "differently (%1)")
                             .arg(traced)));
    }
};

TARVEN_TEST(InjectedErrorsTest);
#include "injected_errors_test.moc"
