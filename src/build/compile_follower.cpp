#include "build/compile_follower.h"

#include "build/follow_plan.h"
#include "build/toolchain.h"
#include "platform/error.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tarven::build {

namespace {

// progs.src of a directory; none read as an empty list.
ProjectList projectIn(const QString& directory) {
    QString listText;
    if (QFile list(QDir(directory).filePath(QStringLiteral("progs.src")));
        list.open(QIODevice::ReadOnly))
        listText = text::normalizeLineBreaks(text::decodeWindows1252(list.readAll()));
    return readProjectList(listText);
}

} // namespace

CompileFollower::CompileFollower(QObject* parent) : QObject(parent) {
}

CompileFollower::~CompileFollower() {
    // A compile still running when the window closes is left to finish on its own: the user's
    // progs.dat must not be cut off half written.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->setParent(nullptr);
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
    }
}

void CompileFollower::start(const QString& script, const QString& directory) {
    QFile file(QDir(directory).filePath(script));
    if (!file.open(QIODevice::ReadOnly))
        throw TarvenError(QStringLiteral("Cannot read %1").arg(QDir::toNativeSeparators(script)));
    const FollowPlan plan = followPlan(file.readAll());
    file.close();

    const ProjectList project = projectIn(directory);
    run_ = {directory,
            plan.report,
            plan.compiler,
            QDir::cleanPath(QDir(directory).filePath(QString(project.output).replace(u'\\', u'/'))),
            {}};
    run_.before = stampOf(run_.output);

    auto* process = new QProcess(this);
#ifdef Q_OS_WIN
    // The Windows interpreter runs the lines itself, as the user wrote them.
    QStringList lines;
    for (const shell::BatchStep& step : plan.steps) {
        if (step.kind == shell::BatchStep::Run)
            lines << step.argument;
    }
    process->setProgram(QStringLiteral("cmd.exe"));
    process->setNativeArguments(
        QStringLiteral("/d /s /c \"%1\"").arg(lines.join(QStringLiteral(" & "))));
    process->setWorkingDirectory(directory);
#else
    const shell::ProcessCall call =
        shell::planBatchRun(plan.steps, directory, shell::ShowMode::Hide, shell::desktopPrograms());
    process->setProgram(call.program);
    process->setArguments(call.arguments);
    process->setWorkingDirectory(call.workingDirectory);
#endif
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // The compiler yields to the window on a busy machine: typing during a compile stays as
    // quick as without one, at the cost of a compile that waits for a free core.
    process->setChildProcessModifier([] {
        if (::nice(5) == -1) {
            // Not lowered: the compile runs as before.
        }
    });
#endif
    connect(process, &QProcess::finished, this, [this, process] { end(process, {}); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            end(process, QStringLiteral("the command interpreter %1 could not be started")
                             .arg(process->program()));
    });
    current_ = process;
    // Before the start: a process that cannot start may say so at once, and its end must come
    // after the news that it began.
    emit started();
    process->start();
}

void CompileFollower::end(QProcess* process, const QString& failure) {
    process->deleteLater();
    if (process != current_)
        return; // a newer compile replaced this one
    current_ = nullptr;

    CompileReport report;
    QString text;
    if (!run_.report.isEmpty()) {
        if (QFile file(QDir(run_.directory).filePath(run_.report)); file.open(QIODevice::ReadOnly))
            text = text::normalizeLineBreaks(text::decodeWindows1252(file.readAll()));
    }
    // Read again: the compile may be of a progs.src the user has just changed.
    const SourceLocator locator(run_.directory, projectIn(run_.directory));
    for (Diagnostic d : parseReport(text)) {
        if (!d.file.isEmpty())
            d.file = QDir::toNativeSeparators(locator.locate(d.file));
        if (d.kind == Diagnostic::Kind::Error)
            ++report.errors;
        else if (d.kind == Diagnostic::Kind::Warning)
            ++report.warnings;
        report.messages << d;
    }
    report.written = writtenBetween(run_.before, stampOf(run_.output));
    QString missing = programNotFound(text);
    // dash says "Permission denied" for a missing program when a directory of the search path
    // may not be read; a program that is there but may not be run is named in the list.
    if (const QString refused = programRefused(text);
        missing.isEmpty() && !refused.isEmpty() && findProgram(refused, run_.directory).isEmpty())
        missing = refused;
    const CompileOutcome outcome{missing, report.written, report.errors, report.warnings};
    report.summary = failure.isEmpty() ? compileSummary(outcome) : failure;
    emit finished(report);
}

} // namespace tarven::build
