// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven::test {

namespace {

// Waits for the driver to stop at its begin mark ("waiting at begin" on its standard error),
// attaches strace to its window's thread when a trace is asked for, calls atBegin, then lets
// the driver go on. strace reports the attach only after it has stopped the thread, so no call
// of the thread after the wait escapes the record. Empty when all went so, else the reason.
QString atBeginMark(QProcess& driver, QProcess& tracer, const DriverOptions& options,
                    const QDeadlineTimer& deadline, QByteArray& driverErrors) {
    driver.setReadChannel(QProcess::StandardError);
    while (!driverErrors.contains("waiting at begin\n")) {
        if (!driver.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return QStringLiteral("the driver did not reach its begin mark");
        driverErrors += driver.readAllStandardError();
    }
    driver.setReadChannel(QProcess::StandardOutput);
    if (!options.traceFromBegin.isEmpty()) {
        const QStringList& command = options.traceFromBegin;
        // Without -q, which would keep the attach unreported.
        QStringList arguments = command.mid(1);
        arguments.removeAll(QStringLiteral("-q"));
        tracer.setReadChannel(QProcess::StandardError);
        tracer.start(command.first(),
                     arguments << QStringLiteral("-p") << QString::number(driver.processId()));
        QByteArray said;
        while (!said.contains(" attached")) {
            if (!tracer.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return QStringLiteral("strace did not attach: ") + QString::fromLocal8Bit(said) +
                       QString::fromLocal8Bit(tracer.readAllStandardError()) + tracer.errorString();
            said += tracer.readAllStandardError();
        }
    }
    if (options.atBegin)
        if (const QString problem = options.atBegin(driver.processId()); !problem.isEmpty())
            return problem;
    driver.write("g");
    driver.closeWriteChannel();
    return {};
}

} // namespace

DriverRun runDriver(const QString& dir, const QStringList& commands, const DriverOptions& options) {
    QStringList line = options.prefix;
    if (options.asNobody && isRoot())
        line << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
             << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    line << QStringLiteral(FAULT_DRIVER) << dir << commands;
    QProcess process;
    // Each run starts from no settings, as the counting run did: settings kept by an earlier
    // run would change what the window does (and which calls it makes) before the save.
    QTemporaryDir ownHome;
    const QDir home(options.home.isEmpty() ? ownHome.path() : options.home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(QLatin1String(name), home.filePath(QLatin1String(name)));
    // Qt wants a runtime directory of the user's own; without one it makes one in the shared
    // temporary directory and leaves it there after the run.
    const QString runtime = home.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
    home.mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (options.asNobody && isRoot()) {
        ::chmod(QFile::encodeName(home.path()).constData(), 0777);
        if (::chown(QFile::encodeName(runtime).constData(), 65534, 65534) != 0)
            qFatal("fault support: cannot give the runtime directory to nobody");
    }
    const bool traced = !options.traceFromBegin.isEmpty();
    const bool waits = traced || options.atBegin;
    if (waits)
        env.insert(QStringLiteral("TARVEN_FAULT_WAIT_AT_BEGIN"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    const QDeadlineTimer deadline(options.timeoutMs);
    process.start(line.first(), line.mid(1));
    DriverRun run;
    if (!process.waitForStarted(10000)) {
        run.errors = process.errorString();
        return run;
    }
    QProcess tracer;
    QByteArray errors;
    QString untraced;
    if (waits)
        untraced = atBeginMark(process, tracer, options, deadline, errors);
    if (!untraced.isEmpty())
        process.kill();
    if (options.meanwhile)
        options.meanwhile(process);
    if (!process.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())))) {
        process.kill();
        process.waitForFinished(10000);
        run.crashed = true;
    }
    // The record is whole once strace has seen the thread end.
    if (traced && tracer.state() != QProcess::NotRunning && !tracer.waitForFinished(10000)) {
        tracer.kill();
        tracer.waitForFinished(10000);
    }
    run.errors = QString::fromLocal8Bit(errors + process.readAllStandardError()) + untraced;
    if (!untraced.isEmpty())
        run.crashed = true;
    if (process.exitStatus() == QProcess::CrashExit)
        run.crashed = true;
    run.exitCode = run.crashed ? -1 : process.exitCode();
    run.finished = !run.crashed && run.exitCode == 0;
    for (const QString& out : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (out.startsWith(QLatin1String("log ")))
            run.log << out.mid(4);
        else if (out.startsWith(QLatin1String("box ")))
            run.boxes << out.mid(4);
        else if (out.startsWith(QLatin1String("editPath ")))
            run.editPath = out.mid(9);
        else if (out.startsWith(QLatin1String("editor ")))
            run.editor = QByteArray::fromHex(out.mid(7).toLatin1());
        else if (out.startsWith(QLatin1String("man ")))
            run.man = QByteArray::fromHex(out.mid(4).toLatin1());
    }
    return run;
}

DirPicture picture(const QString& dir) {
    DirPicture out;
    // QDir::System brings in fifos, devices and dangling links, which would otherwise be missing
    // from the picture. Links to directories are listed but not entered, as FollowSymlinks is not
    // set.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(dir);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = base.relativeFilePath(path);
        struct stat st {};
        // lstat describes a link itself and not its target. The type is settled before anything is
        // read, since opening a fifo could block. An entry that vanished since it was listed is
        // left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode))
            out.insert(name, "<link> " + QFile::encodeName(QFile::symLinkTarget(path)));
        else if (S_ISDIR(st.st_mode))
            out.insert(name, "<dir>");
        else if (S_ISFIFO(st.st_mode))
            out.insert(name, "<fifo>");
        else if (S_ISREG(st.st_mode))
            out.insert(name, readBytes(path));
        else
            out.insert(name, "<device>");
    }
    return out;
}

// The first pass finds missing and changed entries, the second those that are only in actual.
// Equal pictures give an empty string, which check takes as agreement.
QString differences(const DirPicture& expected, const DirPicture& actual) {
    QStringList lines;
    // Percent encoding makes line ends visible (CR LF becomes %0D%0A) and keeps descriptions such
    // as <dir> readable. Of 100 bytes, the first 80 are shown, followed by "... (100 bytes)".
    auto shown = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.left(80).toPercentEncoding(" /<>")) +
               (bytes.size() > 80 ? QStringLiteral("... (%1 bytes)").arg(bytes.size()) : QString());
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            lines << QStringLiteral("missing %1").arg(it.key());
        else if (actual.value(it.key()) != it.value())
            lines << QStringLiteral("%1: expected \"%2\", found \"%3\"")
                         .arg(it.key(), shown(it.value()), shown(actual.value(it.key())));
    }
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            lines << QStringLiteral("stray %1: \"%2\"").arg(it.key(), shown(it.value()));
    return lines.join(QStringLiteral("; "));
}

// Two missing names both give 0 and so compare equal; check still reports them, because its
// picture lacks the entries.
quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

bool isRoot() {
    return ::geteuid() == 0;
}

QString missingTool(const QString& program) {
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return {};
    return QStringLiteral("%1 is not installed (scripts/install-deps installs it): not tested.")
        .arg(program);
}

QList<TracedCall> readTrace(const QByteArray& record) {
    // "PID  name(args..." for a call ("name(args..." when one thread alone is traced);
    // "PID  <... name resumed>" continues one already counted.
    static const QRegularExpression call(QStringLiteral("^(?:(\\d+)\\s+)?([a-z0-9_]+)\\("));
    QList<TracedCall> calls;
    QHash<QString, int> counts;
    bool inside = false;
    for (const QByteArray& raw : record.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        TracedCall c;
        c.pid = m.captured(1).toInt();
        c.name = m.captured(2);
        c.line = line;
        c.ordinal = ++counts[m.captured(1) + u' ' + c.name];
        if (line.contains(QLatin1String("\"/tarven-fault-begin\"")))
            inside = true;
        c.inside = inside && c.pid == (calls.isEmpty() ? c.pid : calls.first().pid);
        if (line.contains(QLatin1String("\"/tarven-fault-end\"")))
            inside = false;
        calls << c;
    }
    return calls;
}

QStringList straceCommand(const QString& recordPath, const QStringList& options) {
    // The window's thread alone (no -f): other threads' calls neither count towards an
    // injection's "when" nor meet it. Descriptors are shown with their files' paths (-y).
    return QStringList{QStringLiteral("strace"), QStringLiteral("-q"), QStringLiteral("-y"),
                       QStringLiteral("-o"), recordPath} +
           options;
}

ScratchTmpfs::ScratchTmpfs(const QString& name, const char* options)
    : path_(holder_.filePath(name)) {
    QDir().mkpath(path_);
    if (isRoot())
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, options) == 0;
}

ScratchTmpfs::~ScratchTmpfs() {
    if (mounted_)
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

} // namespace tarven::test

namespace tarven::test {

namespace {
// The CR LF line ends let the byte comparison notice a save that changes them.
const QByteArray aText = "// a.qc\r\nvoid() main =\r\n{\r\n\tlocal float f;\r\n};\r\n";
const QByteArray bText = "float(entity e) check =\r\n{\r\n\treturn 1;\r\n};\r\n";
const QString typed = QStringLiteral("typed ");
} // namespace

// The initialisers build on each other: dir_ needs tmp_, and new_ needs old_. The order of the
// members in the class must keep this. An empty oldText selects the default text, so a case cannot
// start from an empty a.qc.
SaveCase::SaveCase(Save save, bool hardLinked, const QString& dir, const QByteArray& oldText)
    : save_(save), hardLinked_(hardLinked), dir_(dir.isEmpty() ? tmp_.path() : dir),
      old_(oldText.isEmpty() ? aText : oldText), new_(typed.toLatin1() + old_), other_(bText) {
    writeBytes(dir_ + QStringLiteral("/a.qc"), old_);
    writeBytes(dir_ + QStringLiteral("/b.qc"), other_);
    if (hardLinked_) {
        QDir(dir_).mkdir(QStringLiteral("links"));
        if (::link(QFile::encodeName(edited()).constData(),
                   QFile::encodeName(dir_ + QStringLiteral("/links/a.qc")).constData()) != 0)
            qFatal("fault fixture: cannot link");
    }
}

SaveCase::~SaveCase() = default;

QString SaveCase::safetyStore() const {
    return home_.filePath(QStringLiteral("XDG_DATA_HOME/tarven/safety"));
}

// Call this after the file is made and before the run, since it records the content of that
// moment. The name is relative to the directory, as in picture.
void SaveCase::keep(const QString& name) {
    // As the picture shows it: a link to a device is never read.
    kept_.insert(name, picture(dir_).value(name));
}

QStringList SaveCase::commands() const {
    // No recovery copy is written during the run: its timer (a few seconds after the typing)
    // fired inside the traced save on a slow run and moved the save's own calls.
    QStringList out{QStringLiteral("recoverydelay"), QStringLiteral("600000"),
                    QStringLiteral("switch"),        QStringLiteral("a.qc"),
                    QStringLiteral("type"),          typed,
                    QStringLiteral("begin")};
    if (save_ == Save::Autosave)
        out << QStringLiteral("switch") << QStringLiteral("b.qc");
    else
        out << QStringLiteral("save");
    return out << QStringLiteral("end");
}

QString SaveCase::check(const DriverRun* run) const {
    DirPicture now = picture(dir_);
    const QByteArray a = now.value(QStringLiteral("a.qc"));
    DirPicture expected;
    expected.insert(QStringLiteral("a.qc"), a);
    expected.insert(QStringLiteral("b.qc"), other_);
    expected.insert(kept_);
    if (hardLinked_) {
        expected.insert(QStringLiteral("links"), "<dir>");
        expected.insert(QStringLiteral("links/a.qc"), a);
        if (inodeOf(edited()) != inodeOf(dir_ + QStringLiteral("/links/a.qc")))
            return QStringLiteral("the hard link was broken: a.qc and links/a.qc are two files");
    }
    // A safety copy (in the private store, never beside the files) may hold the old text only
    // while a.qc does not; the editor must name it.
    QString copy;
    const DirPicture store = picture(safetyStore());
    for (auto it = store.begin(); it != store.end(); ++it)
        if (!it.key().startsWith(u'.') && it.value() == old_)
            copy = it.key();
    QStringList problems;
    if (const QString diff = differences(expected, now); !diff.isEmpty())
        problems << diff;

    const QString copyPath = copy.isEmpty() ? QString() : QDir(safetyStore()).filePath(copy);
    auto named = [&](const QStringList& log) {
        for (const QString& line : log)
            if (line.contains(copyPath) || line.contains(QDir::toNativeSeparators(copyPath)))
                return true;
        return false;
    };
    if (!run) {
        if (a != old_ && a != new_ && copy.isEmpty())
            problems << QStringLiteral("a.qc holds neither the old nor the new text, and no "
                                       "copy holds the old one (%1 bytes)")
                            .arg(a.size());
        if (!copy.isEmpty()) {
            const DriverRun next =
                runDriver(dir_, {QStringLiteral("switch"), QStringLiteral("a.qc")}, options());
            if (!named(next.log))
                problems << QStringLiteral("the next load of a.qc does not name the safety copy "
                                           "%1: %2")
                                .arg(copy, next.log.join(u'|'));
        }
        return problems.join(QStringLiteral("; "));
    }

    if (!run->finished)
        problems << QStringLiteral("the window did not survive the save (exit %1%2): %3")
                        .arg(run->exitCode)
                        .arg(run->crashed ? QStringLiteral(", crashed") : QString())
                        .arg(run->errors.right(300));
    bool failed = false;
    for (const QString& line : run->log)
        failed = failed || line.contains(QLatin1String("fail!!"));
    const bool succeeded = save_ == Save::Autosave
                               ? run->log.contains(QStringLiteral(":: Autosaved: ") + edited())
                               : !failed;
    if (succeeded && !copy.isEmpty())
        problems << QStringLiteral("the save succeeded, but its safety copy %1 stayed").arg(copy);
    if (succeeded && a != new_)
        problems << QStringLiteral(
            "the save reported success, but a.qc does not hold the new text");
    if (!copy.isEmpty() && !named(run->log))
        problems << QStringLiteral("the log does not name the safety copy %1").arg(copy);
    if (!succeeded && a != old_ && copy.isEmpty())
        problems << QStringLiteral("the save failed, but a.qc lost the old text without a "
                                   "safety copy named in the log");
    if (!succeeded && (run->editPath != edited() || run->editor != new_))
        problems << QStringLiteral("after the failed save the editor no longer holds the typed "
                                   "text for a.qc (editPath %1)")
                        .arg(run->editPath);
    if (!problems.isEmpty())
        problems << QStringLiteral("log: ") + run->log.join(u'|');
    return problems.join(QStringLiteral("; "));
}

} // namespace tarven::test
