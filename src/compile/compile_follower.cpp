// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/compile_follower.h"

#include "platform/error.h"
#include "platform/process_tree.h"
#include "platform/run_then.h"
#include "platform/shell/program_search.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent>

namespace tarven::compile {

namespace {

// A compiler told to stop that has not ended after this is killed; one that still has not
// ended (a process nobody reaps) is no longer waited for after the second.
constexpr int stopGraceMs = 3000;
constexpr int stopGiveUpMs = 5000;
constexpr int stopCheckMs = 50;

// A file the follower reads, read as the rest of the program reads files: a FIFO or device
// under the name is refused at once instead of waiting for a writer, and a file beyond the
// editor's limits is no list or report of a compiler. Empty when it cannot be read.
QString readQuietly(const QString& path) {
    try {
        return text::loadTextFile(path, text::Limits::Editable).text;
    } catch (const TarvenError&) {
        return {};
    }
}

// progs.src of a directory; none read as an empty list.
ProjectList projectIn(const QString& directory) {
    return readProjectList(readQuietly(QDir(directory).filePath(QStringLiteral("progs.src"))));
}

QString outputPath(const QString& directory, const ProjectList& project) {
    return QDir::cleanPath(QDir(directory).filePath(QString(project.output).replace(u'\\', u'/')));
}

// What the worker found before a compile: its output file and that file's identity.
struct Before {
    QString output;
    FileStamp stamp;
};

// The report of an ended compile, read and placed on the worker.
CompileReport collect(const QString& directory, const QString& reportFile, const QString& output,
                      const FileStamp& before) {
    CompileReport report;
    QString text;
    if (!reportFile.isEmpty())
        text = readQuietly(QDir(directory).filePath(reportFile));
    // Read again: the compile may be of a progs.src the user has just changed.
    const SourceLocator locator(directory, projectIn(directory));
    for (Diagnostic d : parseReport(text)) {
        if (!d.file.isEmpty())
            d.file = QDir::toNativeSeparators(locator.locate(d.file));
        if (d.kind == Diagnostic::Kind::Error)
            ++report.errors;
        else if (d.kind == Diagnostic::Kind::Warning)
            ++report.warnings;
        report.messages << d;
    }
    // The rerelease's "#0:ex_name" builtins stop a compiler that predates them at the colon:
    // the lines its errors name tell (a few files read at most).
    QHash<QString, QStringList> sources;
    for (const Diagnostic& d : std::as_const(report.messages)) {
        if (d.kind != Diagnostic::Kind::Error || d.file.isEmpty() || d.line < 1)
            continue;
        auto it = sources.find(d.file);
        if (it == sources.end()) {
            if (sources.size() >= 16)
                break;
            it = sources.insert(d.file,
                                readQuietly(QDir::fromNativeSeparators(d.file)).split(u'\n'));
        }
        if (d.line <= it->size() && namesBuiltinByName(it->at(d.line - 1))) {
            report.namedBuiltinAt =
                QStringLiteral("%1:%2").arg(QFileInfo(d.file).fileName()).arg(d.line);
            break;
        }
    }
    report.written = writtenBetween(before, stampOf(output));
    QString missing = programNotFound(text);
    // dash says "Permission denied" for a missing program when a directory of the search path
    // may not be read; a program that is there but may not be run is named in the list.
    if (const QString refused = programRefused(text);
        missing.isEmpty() && !refused.isEmpty() && shell::findProgram(refused, directory).isEmpty())
        missing = refused;
    report.missingProgram = missing;
    report.summary =
        compileSummary(CompileOutcome{missing, report.written, report.errors, report.warnings});
    return report;
}

} // namespace

CompileFollower::CompileFollower(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    // Named so that a debugger's or ps's list of threads says whose it is.
    pool_.setObjectName(QStringLiteral("compile follower"));
    stopCheck_.setInterval(stopCheckMs);
    connect(&stopCheck_, &QTimer::timeout, this, &CompileFollower::checkStopped);
}

CompileFollower::~CompileFollower() {
    // A compile still running when the window closes is left to finish on its own: the user's
    // progs.dat must not be cut off half written.
    if (currentTree_)
        currentTree_->letRun();
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->setParent(nullptr);
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
    }
    // The worker's reads hold no process; they end on their own (the pool's end waits for them).
}

void CompileFollower::start(const QString& script, const QString& directory) {
    QByteArray bytes;
    try {
        // The script was just written by the program; read as every file is all the same.
        bytes = text::encodeWindows1252(text::loadTextFile(QDir(directory).filePath(script)).text);
    } catch (const TarvenError&) {
        throw TarvenError(QStringLiteral("Cannot read %1").arg(QDir::toNativeSeparators(script)));
    }
    run_ = Run{run_.id + 1, directory, followPlan(bytes), {}, {}, {}};
    run_.compiler = run_.plan.compiler;
    active_ = true;
    // Before anything runs: a process that cannot start may say so at once, and its end must
    // come after the news that it began.
    emit started();
    stopRunning();
    if (stopping_) {
        waiting_ = true; // prepared once the older compile has ended
        checkStopped();
        return;
    }
    prepare();
}

void CompileFollower::stopRunning() {
    QProcess* older = current_;
    current_ = nullptr;
    if (!older)
        return;
    // Only one compile runs at a time: none is told to stop while an older one still ends.
    // The script's interpreter, its inner shell and the compiler are stopped as one tree.
    stopping_ = Stopping{older,
                         currentTree_ ? std::move(currentTree_) : std::make_unique<ProcessTree>(),
                         {},
                         false,
                         false};
    stopping_->since.start();
    stopping_->tree->stop();
    stopCheck_.start();
}

void CompileFollower::checkStopped() {
    if (!stopping_)
        return;
    const bool treeGone = stopping_->tree->ended();
    if (!treeGone && !stopping_->killed && stopping_->since.elapsed() >= stopGraceMs) {
        stopping_->tree->kill();
        stopping_->killed = true;
    }
    const bool ended = stopping_->ended || !stopping_->process;
    if (!ended || (!treeGone && stopping_->since.elapsed() < stopGiveUpMs))
        return;
    stopping_.reset();
    stopCheck_.stop();
    if (waiting_)
        prepare();
}

void CompileFollower::prepare() {
    waiting_ = false;
    const quint64 id = run_.id;
    runThen(
        pool_, this,
        [directory = run_.directory] {
            const QString output = outputPath(directory, projectIn(directory));
            return Before{output, stampOf(output)};
        },
        [this, id](const Before& before) {
            if (id == run_.id)
                launch(before.output, before.stamp);
        });
}

void CompileFollower::launch(const QString& output, const FileStamp& before) {
    run_.output = output;
    run_.before = before;
    auto* process = new QProcess(this);
    shell::setUpHiddenRun(*process, run_.plan.steps, run_.directory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A tree of its own: a newer compile stops the whole of it, the compiler included. On
    // POSIX the compiler also yields to the window on a busy machine: typing during a compile
    // stays as quick as without one, at the cost of a compile that waits for a free core.
    auto tree = std::make_unique<ProcessTree>();
    tree->prepare(*process, run_.directory);
    connect(process, &QProcess::finished, this, [this, process] { end(process, {}); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            end(process, QStringLiteral("the command interpreter %1 could not be started")
                             .arg(process->program()));
    });
    current_ = process;
    process->start();
    if (process->state() != QProcess::NotRunning)
        tree->started(*process);
    // A process that failed to start has ended already (end() saw it).
    if (current_ == process)
        currentTree_ = std::move(tree);
}

void CompileFollower::end(QProcess* process, const QString& failure) {
    if (process->property("ended").toBool())
        return; // a start that failed may also say it finished
    process->setProperty("ended", true);
    process->deleteLater();
    if (stopping_ && process == stopping_->process) {
        stopping_->ended = true;
        checkStopped();
        return;
    }
    if (process != current_)
        return; // a newer compile replaced this one
    current_ = nullptr;
    currentTree_.reset();
    const quint64 id = run_.id;
    if (!failure.isEmpty()) {
        CompileReport report;
        report.summary = failure;
        active_ = false;
        emit finished(report);
        return;
    }
    runThen(
        pool_, this,
        [directory = run_.directory, reportFile = run_.plan.report, output = run_.output,
         before = run_.before] { return collect(directory, reportFile, output, before); },
        [this, id](const CompileReport& report) {
            if (id != run_.id)
                return; // a newer compile began while this one's report was read
            active_ = false;
            emit finished(report);
        });
}

} // namespace tarven::compile
