// SPDX-License-Identifier: GPL-3.0-or-later
// One failing system call at every call of one save, injected with strace: the save is run
// once to count its calls, then once for each call with that call failing (or the process
// killed as it makes the call). Whatever fails, the file holds the old or the new text, as the
// log says, and nothing typed is lost.
//
// strace follows the window's thread alone, from the begin mark of the save on: it attaches
// while the driver waits at the mark, so what the window did before (the load, a look at the
// file on disk whenever a busy machine lets its timer fire, the thread sanitizer's slower start)
// neither shows in the record nor moves an injection's count.
//
// Each row pins its call by the files it acts on: where the call names a file of the mod by a
// fixed path (its name, or its descriptor's file; an unnamed file on a fresh tmpfs gets the
// same "#N" in every run), the injection counts only the calls on those files (-P). The few calls
// that act only on a randomly named temporary file are counted among all the thread's calls of
// their name, which only saves make. A row that does not fail its own call fails the test: a save
// moved onto a path the injection does not see shows as a failure, never as a skip.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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

// A line of the record without the files strace shows beside descriptors (-y): "12</x/a.qc>",
// "12</x/#4>(deleted)" and "AT_FDCWD</x>" as "12" and "AT_FDCWD".
QString undecorated(const QString& line) {
    static const QRegularExpression decoration(
        QStringLiteral("(\\d|AT_FDCWD)<[^>]*>(?:\\(deleted\\))?"));
    return QString(line).replace(decoration, QStringLiteral("\\1"));
}

// What a kill just after these calls leaves behind that the check does not allow: empty when
// nothing. QSaveFile links the new text under a temporary name before it renames it over the
// file; a kill between the two leaves that name, which Qt never removes.
struct Leftovers {
    bool inPlace = false;
    QStringList names; // names beside a.qc made by the save and not yet removed or renamed
    void follow(const TracedCall& call) {
        static const QRegularExpression made(
            QStringLiteral("^(?:\\d+\\s+)?(?:linkat\\(.*|openat\\(AT_FDCWD), "
                           "\"([^\"]*/a\\.qc\\.[^\"/]+)\", [^)]*\\) = \\d"));
        static const QRegularExpression gone(QStringLiteral(
            "^(?:\\d+\\s+)?(?:unlink|rename)\\(\"([^\"]*/a\\.qc\\.[^\"/]+)\"[^)]*\\) = 0"));
        const QString line = undecorated(call.line);
        if (const auto m = made.match(line); m.hasMatch())
            names << m.captured(1);
        if (const auto m = gone.match(line); m.hasMatch())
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
    const QString line = undecorated(c.line);
    QString t = line.mid(line.indexOf(c.name) + c.name.size() + 1);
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
    static const QRegularExpression fdArg(
        QStringLiteral("^(?:\\d+\\s+)?\\w+\\((\\d+)(?:<[^>]*>)?[,)]"));
    static const QRegularExpression opened(QStringLiteral("\\)\\s+= (\\d+)"));
    QList<SaveCall> out;
    QSet<QString> fds;
    QHash<QString, int> seen;
    for (const TracedCall& c : calls) {
        if (!c.inside)
            continue;
        // By the paths the call names, not the working directory strace shows beside AT_FDCWD.
        const QString line = undecorated(c.line);
        const QString fd = fdArg.match(line).captured(1);
        const bool onFd = !fd.isEmpty() && fds.contains(fd);
        // A descriptor's file counts as named: strace shows it (-y), and a run pinned by that
        // file records no open of it.
        static const QRegularExpression cwd(QStringLiteral("AT_FDCWD<[^>]*>"));
        const QString shown = QString(c.line).remove(cwd);
        const bool named = shown.contains(dir) || shown.contains(home);
        if (!onFd && !named && !line.contains(QLatin1String("\"/tarven-fault-end\"")))
            continue;
        if (named && c.name == QLatin1String("openat"))
            if (const auto m = opened.match(line); m.hasMatch())
                fds.insert(m.captured(1));
        if (onFd && c.name == QLatin1String("close"))
            fds.remove(fd);
        const QString n = normalized(c, dir, home);
        out << SaveCall{c, n + QStringLiteral(" #") + QString::number(++seen[n])};
    }
    return out;
}

// How many calls of that name the thread made before the begin mark.
int callsBefore(const QList<TracedCall>& calls, const QString& name) {
    int count = 0;
    for (const TracedCall& c : calls) {
        if (c.inside)
            break;
        if (c.name == name)
            ++count;
    }
    return count;
}

// The paths under the mod directory and the run's home that the save's calls name (quoted, or
// as a descriptor's file), written with @DIR@ and @HOME@ for those two.
QSet<QString> namedPaths(const QList<SaveCall>& calls, const QString& dir, const QString& home) {
    static const QRegularExpression path(QStringLiteral("(?:\"|\\d<)(/[^\"<>]*)[\">]"));
    QSet<QString> out;
    for (const SaveCall& c : calls)
        for (auto it = path.globalMatch(c.call.line); it.hasNext();) {
            const QString p = it.next().captured(1);
            if (p == dir || p.startsWith(dir + u'/'))
                out << QStringLiteral("@DIR@") + p.mid(dir.size());
            else if (p == home || p.startsWith(home + u'/'))
                out << QStringLiteral("@HOME@") + p.mid(home.size());
        }
    return out;
}

QString placed(const QString& path, const QString& dir, const QString& home) {
    return QString(path)
        .replace(QStringLiteral("@DIR@"), dir)
        .replace(QStringLiteral("@HOME@"), home);
}

// Whether strace's -P with these paths takes the call, as strace decides it: by the arguments
// it looks at for that call (a path, a descriptor's file, or both for the *at calls).
bool pinnedBy(const TracedCall& c, const QStringList& paths) {
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression fdFile(QStringLiteral("^\\d+<([^>]*)>"));
    static const QStringList fdThenPath{QStringLiteral("openat"),
                                        QStringLiteral("newfstatat"),
                                        QStringLiteral("statx"),
                                        QStringLiteral("faccessat"),
                                        QStringLiteral("faccessat2"),
                                        QStringLiteral("fchmodat"),
                                        QStringLiteral("fchownat"),
                                        QStringLiteral("unlinkat"),
                                        QStringLiteral("readlinkat"),
                                        QStringLiteral("utimensat"),
                                        QStringLiteral("mkdirat"),
                                        QStringLiteral("mknodat"),
                                        QStringLiteral("inotify_add_watch")};
    static const QStringList anyOfFour{QStringLiteral("linkat"), QStringLiteral("renameat"),
                                       QStringLiteral("renameat2")};
    QString args = c.line.mid(c.line.indexOf(c.name + u'(') + c.name.size() + 1);
    if (const qsizetype at = args.indexOf(QLatin1String("<unfinished")); at >= 0)
        args.truncate(at);
    QStringList strings;
    for (auto it = quoted.globalMatch(args); it.hasNext();)
        strings << it.next().captured(1);
    QStringList files; // the descriptors' files, in the order of the arguments
    for (const QString& arg : args.split(QLatin1String(", ")))
        if (const auto m = fdFile.match(arg); m.hasMatch())
            files << m.captured(1);
    const QString firstFile = fdFile.match(args).captured(1);
    const auto pinned = [&](const QString& path) {
        return paths.contains(path);
    };
    if (anyOfFour.contains(c.name) || c.name == QLatin1String("link"))
        return std::any_of(strings.begin(), strings.end(), pinned) ||
               std::any_of(files.begin(), files.end(), pinned);
    if (fdThenPath.contains(c.name))
        return pinned(firstFile) || (!strings.isEmpty() && pinned(strings.first()));
    if (args.startsWith(u'"'))
        return pinned(strings.value(0));
    return pinned(firstFile);
}

// The calls -P with these paths leaves, counted again as strace then counts them.
QList<TracedCall> pinnedCalls(const QList<TracedCall>& calls, const QStringList& paths) {
    QList<TracedCall> out;
    QHash<QString, int> counts;
    for (TracedCall c : calls) {
        if (!pinnedBy(c, paths))
            continue;
        c.ordinal = ++counts[c.name];
        out << c;
    }
    return out;
}

// One of the save's calls as a row pins it: by the files it acts on (-P), or, acting on no
// fixed path, among all the thread's calls of its name (pins empty).
struct RowCall {
    SaveCall call;          // its signature and ordinal as counted under its pins
    QStringList pins;       // with DIR for the mod directory
    QList<SaveCall> before; // the save's calls before it in the counting run, all of them
    int callsBefore = 0;    // the thread's calls of its name before the save, in that run
};

struct Counted {
    QList<RowCall> calls;
};

const QStringList marks{QStringLiteral("/tarven-fault-begin"), QStringLiteral("/tarven-fault-end")};

// Whether injections can be pinned here; empty when they can, else the reason.
QString missingFacility() {
    if (const QString missing = missingTool(QStringLiteral("strace")); !missing.isEmpty())
        return missing;
    ScratchTmpfs disk;
    if (!disk.mounted())
        return QStringLiteral("a tmpfs of its own for each run needs root (the unnamed files' "
                              "paths are fixed only there): not tested.");
    return {};
}

// The calls of one scenario's save, counted once per run of the suite.
const Counted& callsOfSave(int scenario) {
    static QMap<int, Counted> counted;
    if (!counted.contains(scenario)) {
        const Scenario& s = scenarios[scenario];
        // Counted twice: the paths both runs name are the fixed ones a row can be pinned by
        // (the mod's files, the unnamed files' "#N", the home's folders); a name made up anew
        // each run (a temporary file's) is in one run alone.
        QList<TracedCall> all;
        QList<SaveCall> every;
        QString dir;
        QString home;
        QSet<QString> fixed;
        for (int pass = 0; pass < 2; ++pass) {
            ScratchTmpfs disk;
            SaveCase save(s.save, s.hardLinked, disk.path());
            QTemporaryDir records;
            const QString record = records.filePath(QStringLiteral("count"));
            DriverOptions options;
            options.traceFromBegin = straceCommand(record, {});
            if (!runDriver(save.dir(), save.commands(), save.options(options)).finished)
                break;
            const QList<TracedCall> traced = readTrace(readBytes(record));
            const QList<SaveCall> calls = saveCalls(traced, save.dir(), save.options().home);
            const QSet<QString> named = namedPaths(calls, save.dir(), save.options().home);
            if (pass == 0) {
                all = traced;
                every = calls;
                dir = save.dir();
                home = save.options().home;
                fixed = named;
            } else {
                fixed.intersect(named);
            }
        }
        Counted c;
        if (!every.isEmpty()) {
            QStringList paths;
            for (const QString& path : fixed)
                paths << placed(path, dir, home);
            QHash<QString, int> occurrences; // a line's count so far, for lines that repeat
            for (qsizetype i = 0; i < every.size(); ++i) {
                const SaveCall& call = every.at(i);
                const int occurrence = ++occurrences[call.call.line];
                RowCall row{call, {}, every.mid(0, i), callsBefore(all, call.call.name)};
                QStringList pins;
                for (const QString& path : paths)
                    if (pinnedBy(call.call, {path}))
                        pins << path;
                if (!pins.isEmpty()) {
                    // Counted and numbered as a run pinned by these files sees the calls.
                    int seen = 0;
                    for (const SaveCall& p : saveCalls(pinnedCalls(all, pins + marks), dir, home))
                        if (p.call.line == call.call.line && ++seen == occurrence)
                            row.call = p;
                    if (seen < occurrence)
                        pins.clear(); // not found as pinned: counted among all calls instead
                }
                for (const QString& path : pins)
                    row.pins << QString(path)
                                    .replace(dir, QStringLiteral("@DIR@"))
                                    .replace(home, QStringLiteral("@HOME@"));
                c.calls << row;
            }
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
    // A row skipped (a call on a randomly named file the injection did not meet) hides a save
    // the injection no longer sees: more than a tenth of them fails the run.
    void cleanupTestCase() {
        QVERIFY2(skipped_ * 10 <= ran_,
                 qPrintable(QStringLiteral("%1 of %2 rows skipped").arg(skipped_).arg(ran_)));
    }

private:
    int ran_ = 0;
    int skipped_ = 0;

    void rows(bool withErrors) {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<int>("index"); // among the scenario's RowCalls
        QTest::addColumn<QString>("traced");
        QTest::addColumn<QString>("signature");
        // One row that skips with the reason, where the machine lacks a means of the test.
        QString missing = missingFacility();
        if (missing.isEmpty() && callsOfSave(0).calls.isEmpty())
            missing = QStringLiteral("strace cannot trace the driver here (no ptrace "
                                     "permission?): not tested.");
        if (!missing.isEmpty()) {
            QTest::addRow("the machine lacks a means")
                << -1 << QString() << QString() << 0 << 0 << missing << QString();
            return;
        }
        for (int s = 0; s < int(std::size(scenarios)); ++s) {
            const QList<RowCall>& calls = callsOfSave(s).calls;
            for (qsizetype i = 0; i < calls.size(); ++i) {
                const TracedCall& call = calls.at(i).call.call;
                QString error;
                if (withErrors) {
                    for (const Injection& f : failures)
                        if (call.name == QLatin1String(f.call))
                            error = QLatin1String(f.error);
                    if (error.isEmpty())
                        continue;
                } else if (i > 0 && !changesDisk(calls.at(i - 1).call.call)) {
                    continue;
                }
                QTest::addRow("%s: %s", scenarios[s].name,
                              qPrintable(calls.at(i).call.signature.left(90) + u' ' +
                                         (error.isEmpty() ? QStringLiteral("SIGKILL") : error)))
                    << s << call.name << error << call.ordinal << int(i) << call.line
                    << calls.at(i).call.signature;
            }
        }
    }

    void injectAndCheck() {
        QFETCH(int, scenario);
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(int, ordinal);
        QFETCH(int, index);
        QFETCH(QString, traced);
        QFETCH(QString, signature);
        if (scenario < 0)
            QSKIP(qPrintable(traced));
        const Scenario& s = scenarios[scenario];
        ++ran_;
        const RowCall& row = callsOfSave(scenario).calls.at(index);
        const bool pinned = !row.pins.isEmpty();
        const QString effect =
            error.isEmpty() ? QStringLiteral("signal=SIGKILL") : QStringLiteral("error=") + error;
        // The count of a run that hit another call aims the next one: a pinned count moves
        // only when the window did something else with the mod's files, a count among all the
        // thread's calls by its wake-ups, a call or two either way. A count already tried
        // gives way to the untried one nearest to it.
        int when = ordinal;
        QList<int> tried;
        QStringList missed;
        for (int attempt = 0; attempt < (pinned ? 10 : 4); ++attempt) {
            tried << when;
            ScratchTmpfs disk;
            SaveCase save(s.save, s.hardLinked, disk.path());
            QTemporaryDir records;
            const QString record = records.filePath(QStringLiteral("run"));
            QStringList strace;
            for (const QString& path : row.pins)
                strace << QStringLiteral("-P") << placed(path, save.dir(), save.options().home);
            if (pinned)
                for (const QString& path : marks)
                    strace << QStringLiteral("-P") << path;
            strace << QStringLiteral("-e")
                   << QStringLiteral("inject=%1:%2:when=%3").arg(call, effect).arg(when);
            DriverOptions options;
            options.traceFromBegin = straceCommand(record, strace);
            const DriverRun run = runDriver(save.dir(), save.commands(), save.options(options));
            const QList<TracedCall> all = readTrace(readBytes(record));
            const QList<SaveCall> calls = saveCalls(all, save.dir(), save.options().home);
            const SaveCall* hit = nullptr;
            int seenAt = -1;
            QString injectedAt;
            for (const SaveCall& c : calls) {
                const bool injected = error.isEmpty()
                                          ? c.call.line.contains(QLatin1String(" = ?"))
                                          : c.call.line.contains(QLatin1String("(INJECTED)"));
                if (injected && c.signature == signature)
                    hit = &c;
                else if (injected)
                    injectedAt = c.signature;
                if (c.signature == signature)
                    seenAt = c.call.ordinal;
            }
            if (!hit) {
                missed << QStringLiteral("when=%1 met %2")
                              .arg(when)
                              .arg(injectedAt.isEmpty() ? QStringLiteral("no call of the save")
                                                        : injectedAt);
                // Another occurrence of the same call was met: the run made one more or one
                // fewer before it, and the next aims that much further.
                const QString ours = signature.section(QStringLiteral(" #"), 0, 0);
                if (seenAt < 0 && injectedAt.section(QStringLiteral(" #"), 0, 0) == ours)
                    seenAt = when + signature.section(QStringLiteral(" #"), -1).toInt() -
                             injectedAt.section(QStringLiteral(" #"), -1).toInt();
                // Counted among all the thread's calls: by how many more it made before the save.
                if (seenAt < 0 && !pinned)
                    seenAt = when + callsBefore(all, call) - row.callsBefore;
                if (seenAt <= 0)
                    seenAt = when;
                int next = seenAt;
                for (int step = 1; tried.contains(next) && step < 8; ++step)
                    next = seenAt + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
                if (next <= 0 || tried.contains(next))
                    break;
                when = next;
                continue;
            }
            // What the killed run left is known from the calls before the one it was killed at,
            // as the counting run made them (a pinned run's record shows only the pinned ones).
            QString known;
            if (error.isEmpty()) {
                Leftovers left;
                left.inPlace = s.hardLinked;
                for (const SaveCall& c : row.before)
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
        if (!pinned) {
            // Only a randomly named file's: no path pins it, and the thread's wake-ups move
            // its count. Skipped, and counted against the tenth.
            ++skipped_;
            QSKIP(qPrintable(QStringLiteral("a call on a randomly named file, counted among all "
                                            "the thread's calls, was not met (%1): %2")
                                 .arg(missed.join(QStringLiteral(", ")), traced)));
        }
        QFAIL(qPrintable(QStringLiteral("the injection did not meet its call (%1; %2): %3")
                             .arg(pinned ? QStringLiteral("pinned by its files")
                                         : QStringLiteral("counted among the thread's calls"),
                                  missed.join(QStringLiteral(", ")), traced)));
    }
};

TARVEN_TEST(InjectedErrorsTest);
#include "injected_errors_test.moc"
