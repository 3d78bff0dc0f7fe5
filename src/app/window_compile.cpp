// SPDX-License-Identifier: GPL-3.0-or-later
// The compile loop and the game's start inside the window: "QCC!" and "Go!" write their
// scripts afresh into the working directory and hand them to the shell, or, for a compiler, run
// and follow them; the report fills the "&Results" page and marks the edited file's lines; the
// "&GO!" page's fields kept between runs, where the programs they name are found, and a game
// that cannot start told as such.
#include "app/tform1.h"

#include "launch/engine_search.h"
#include "launch/script_lines.h"
#include "launch/shell_actions.h"
#include "pages/edit_page.h"
#include "pages/go_page.h"
#include "pages/header_strip.h"
#include "pages/results_page.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "platform/result_entry.h"
#include "platform/shell/program_search.h"
#include "platform/shell/shell_execute.h"
#include "platform/text/text_file.h"
#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

using namespace tarven;
using compile::Diagnostic;
using shell::ShowMode;

namespace {

ResultEntry::Kind entryKind(Diagnostic::Kind kind) {
    switch (kind) {
    case Diagnostic::Kind::Error:
        return ResultEntry::Kind::Error;
    case Diagnostic::Kind::Warning:
        return ResultEntry::Kind::Warning;
    case Diagnostic::Kind::Info:
        break;
    }
    return ResultEntry::Kind::Info;
}

} // namespace

void TForm1::compileScript(const QString& script) {
    // The compiler reads the files on disk: the edited text goes there first, as a switch
    // writes it. Text that could not be written is not compiled as if it had been.
    EditorWrite wrote = EditorWrite::Unchanged;
    const bool saved = autosaveEditor(wrote);
    if (!saved || wrote == EditorWrite::KeptBeside) {
        session().compileState().dropReport();
        markReportLines();
        const QString file = QFileInfo(session().editPath).fileName();
        const QString line =
            saved ? QStringLiteral("%1 changed on disk; your text is kept in a copy beside "
                                   "it: nothing compiled")
                        .arg(file)
                  : QStringLiteral("the edited file could not be saved: nothing compiled");
        showResults(line, {});
        showCompileStatus(line, true);
        return;
    }
    // The text is on disk now: the tab no longer says otherwise, as after Ctrl+S.
    if (wrote == EditorWrite::Written)
        showEditCaption();
    session().follower().start(script, names::currentPath());
}

void TForm1::showCompileStatus(const QString& text, bool failed) {
    header_->showCompileStatus(text,
                               failed ? tarven::failureTextColour(palette().color(QPalette::Window))
                                      : palette().color(QPalette::WindowText));
}

void TForm1::compileStarted() {
    // The last compile's result is not this one's: it must not be read as the answer meanwhile.
    session().compileState().began(Manager->currentIndex());
    markReportLines();
    const QString line =
        QStringLiteral("compiling with %1 ...").arg(session().follower().compiler());
    showResults(line, {}, false);
    resultsPage_->withdrawOffer();
    showCompileStatus(line, false);
    // Both compile buttons show the compile in amber while it runs; a click on either stops it
    // and compiles again.
    showCompiling(true);
}

void TForm1::showCompiling(bool running) {
    header_->showCompiling(running, palette().color(QPalette::Button));
    goPage_->showCompiling(running, palette().color(QPalette::Button));
}

void TForm1::compileFinished(const compile::CompileReport& report) {
    showCompiling(false);
    session::CompileState& state = session().compileState();
    state.ended(report);
    QList<ResultEntry> entries;
    entries.reserve(report.messages.size() + 1);
    const QString here = names::currentPath();
    const QString ran = session().follower().compiler();
    const QString compiler = shell::findProgram(shell::programWord(ran), here);
    if (!report.namedBuiltinAt.isEmpty()) {
        QString installed = compiler.isEmpty() ? ran : QDir::toNativeSeparators(compiler);
        if (!compiler.isEmpty() && tarven::shell::mayAskVersion(ran, compiler, here)) {
            if (const QString version = session().versions().versionOf(compiler);
                !version.isEmpty())
                installed += QStringLiteral(" (%1)").arg(version);
        }
        entries << ResultEntry{{},
                               0,
                               0,
                               QStringLiteral("%1 names a builtin by name (#0:ex_...), as the 2021 "
                                              "rerelease does: it needs a compiler that knows "
                                              "that form (fteqcc from 2021 on); the one "
                                              "installed is %2")
                                   .arg(report.namedBuiltinAt, installed),
                               ResultEntry::Kind::Error};
    }
    for (const Diagnostic& d : report.messages)
        entries << ResultEntry{d.file, d.line, d.column, d.text, entryKind(d.kind)};
    const bool failed = !report.written;
    if (!report.missingProgram.isEmpty()) {
        if (const QString offer = offeredCompiler(report.missingProgram); !offer.isEmpty())
            entries << ResultEntry{{}, 0, 0, offer, ResultEntry::Kind::Info};
    }
    // The page comes forward only to a user still where the compile began, and only when
    // there is something to read: a clean compile leaves the user where they are.
    const bool worthReading = state.worthReading();
    const bool forward = state.bringsReportForward(Manager->currentIndex());
    showResults(report.summary, entries, forward);
    QString status = report.summary;
    if (!report.missingProgram.isEmpty()) {
        const QString offered = resultsPage_->offer();
        status += !offered.isEmpty()
                      ? QStringLiteral(": Results offers the installed %1").arg(offered)
                      : QStringLiteral(": name one in winqcc on the GO! page");
    } else if (worthReading && !forward) {
        status += QStringLiteral(" (Alt+R shows the report)");
    }
    showCompileStatus(status, failed);
    markReportLines();
}

QString TForm1::offeredCompiler(const QString& missing) {
    const QString here = names::currentPath();
    for (const QString& name : compile::knownCompilers()) {
        if (name == missing)
            continue;
        // Found on PATH only: a program of the mod folder is not offered as installed.
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty() || !tarven::shell::mayAskVersion(name, path, here))
            continue;
        resultsPage_->offerCompiler(name);
        return QStringLiteral("%1 is installed (%2): \"Compile with %1\" names it in winqcc on "
                              "the GO! page and compiles with it")
            .arg(name, QDir::toNativeSeparators(path));
    }
    return {};
}

void TForm1::compileWithOffered(const QString& name) {
    if (name.isEmpty())
        return;
    goPage_->setField(QStringLiteral("nameqcc"), name);
    goFieldEdited(QStringLiteral("nameqcc"), name);
    qccPageClick(resultsPage_);
}

void TForm1::markReportLines() {
    remarkQueued_ = false;
    QList<pages::EditPage::ReportMark> marks;
    if (!session().editPath.isEmpty()) {
        const QString edited = QDir::toNativeSeparators(session().editPath);
        // One mark a line, the error's where a line has both: fteqcc follows "expected ;" with
        // a warning on the same line, which would paint over it.
        QSet<int> marked;
        for (const Diagnostic& d : session().compileState().report()) {
            if (d.kind == Diagnostic::Kind::Info || d.line < 1 ||
                !paths::sameFileName(d.file, edited) || marked.contains(d.line))
                continue;
            marked.insert(d.line);
            marks.push_back({d.line, d.kind == Diagnostic::Kind::Error});
        }
    }
    editPage_->showReportMarks(marks);
}

void TForm1::restoreGoFields() {
    session::KeptSettings& settings = session().keptSettings();
    if (const QString& file = settings.unreadFile(); !file.isEmpty())
        addLog(QStringLiteral(":: Settings not read: %1 is not a regular file; remove it, and the "
                              "GO! fields are kept again")
                   .arg(file));
    for (const QString& field : pages::GoPage::fieldNames()) {
        if (const std::optional<QString> kept = settings.goField(field))
            goPage_->setField(field, *kept);
    }
}

void TForm1::pressGo() {
    goPage_->pressGo();
}

void TForm1::pressCompile() {
    header_->pressCompile();
}

void TForm1::goFieldEdited(const QString& field, const QString& text) {
    session().keptSettings().keepGoField(field, text);
    if (field == QLatin1String("namequake") || field == QLatin1String("quakepath") ||
        field == QLatin1String("nameqcc"))
        checkToolchain();
}

void TForm1::checkToolchain() {
    const QString here = names::currentPath();
    QStringList lines;
    auto describe = [&](const QString& label, const QString& name, const QString& directory,
                        bool compiler) {
        if (name.isEmpty()) {
            lines << QStringLiteral("%1: no program named").arg(label);
            return;
        }
        const QString path =
            compiler ? shell::findProgram(name, directory) : launch::findEngine(name, directory);
        if (path.isEmpty()) {
            lines << QStringLiteral("%1: %2 not found in %3 or on PATH")
                         .arg(label, name, QDir::toNativeSeparators(directory));
            return;
        }
        QString line = QStringLiteral("%1: %2").arg(label, QDir::toNativeSeparators(path));
        if (compiler && !shell::mayAskVersion(name, path, here)) {
            line += QStringLiteral(" (found in the mod folder, not run)");
        } else if (compiler) {
            const QString version = session().versions().versionOf(path);
            if (!version.isEmpty())
                line += QStringLiteral(" (%1)").arg(version);
            else if (!session().versions().versionPending(path))
                line += QStringLiteral(" (no version line)");
        }
        lines << line;
    };
    describe(QStringLiteral("winquake"),
             shell::programWord(goPage_->field(QStringLiteral("namequake"))),
             launch::engineDirectory(goPage_->field(QStringLiteral("quakepath")), here), false);
    describe(QStringLiteral("winqcc"),
             shell::programWord(goPage_->field(QStringLiteral("nameqcc"))), here, true);
    describe(QStringLiteral("fastqcc"), QStringLiteral("fastqcc"), here, true);
    goPage_->showToolchain(lines.join(u'\n'));
}

void TForm1::startGame(const QString& script) {
#ifdef Q_OS_WIN
    shell::shellExecute(this, script, shell::ShowMode::ShowNormal);
#else
    const QString here = names::currentPath();
    const QString engine = shell::programWord(goPage_->field(QStringLiteral("namequake")));
    const QString directory =
        launch::engineDirectory(goPage_->field(QStringLiteral("quakepath")), here);
    if (launch::findEngine(engine, directory).isEmpty()) {
        // Started, it would only flash a console window shut.
        showResults(
            QStringLiteral("the engine '%1' was not found").arg(engine),
            {ResultEntry{
                {},
                0,
                0,
                QStringLiteral("looked in %1 and on PATH").arg(QDir::toNativeSeparators(directory)),
                ResultEntry::Kind::Error}});
        showCompileStatus(QStringLiteral("the engine '%1' was not found: name it in winquake, and "
                                         "its folder in path, on the GO! page")
                              .arg(engine),
                          true);
        return;
    }
    QFile file(QDir(here).filePath(script));
    if (!file.open(QIODevice::ReadOnly))
        throw TarvenError(QStringLiteral("Cannot read %1").arg(script));
    QList<shell::BatchStep> steps;
    for (const QString& line : shell::batchLines(file.readAll()))
        steps << shell::readBatchLine(line);
    file.close();

    auto watch = std::make_shared<QTemporaryDir>();
    const QString output = watch->filePath(QStringLiteral("output"));
    const QString ended = watch->filePath(QStringLiteral("ended"));
    const bool watched = watch->isValid() && !watch->path().contains(u'\'');
    if (watched) {
        for (shell::BatchStep& step : steps) {
            if (step.kind == shell::BatchStep::Run)
                step.argument = launch::watchedLine(step.argument, output, ended);
        }
    }
    shell::startDetached(
        shell::planBatchRun(steps, here, shell::ShowMode::ShowNormal, shell::desktopPrograms()));
    if (!watched)
        return;
    QTimer::singleShot(1000, this, [this, watch, output, ended, engine] {
        guarded(this, [&] {
            if (!QFileInfo::exists(ended))
                return; // still running: the game is the user's now
            QFile said(output);
            QList<ResultEntry> lines;
            if (said.open(QIODevice::ReadOnly)) {
                const QStringList written =
                    text::normalizeLineBreaks(QString::fromLocal8Bit(said.readAll()))
                        .split(u'\n', Qt::SkipEmptyParts);
                for (const QString& line : written.mid(std::max<qsizetype>(0, written.size() - 40)))
                    lines << ResultEntry{{}, 0, 0, line, ResultEntry::Kind::Info};
            }
            const QString line =
                QStringLiteral("the engine '%1' ended within a second").arg(engine);
            showResults(line, lines);
            showCompileStatus(line + QStringLiteral(": the Results page shows what it said"), true);
        });
    });
#endif
}

// The header's "QCC!" (qccarranca): the window design binds its click to this name.
void TForm1::Button6Click(QObject*) {
    reenterWorkingDirectory();
    writeQccBatch();
    launch::claimOwnFile(launch::compileLog);
    compileScript(launch::qccBatch);
}

void TForm1::writeQccBatch() {
    launch::writeScript(launch::qccBatch, launch::qccScript());
}

void TForm1::goClick(QObject*) {
    reenterWorkingDirectory();
    const launch::GameSettings settings{
        goPage_->field(QStringLiteral("namequake")), goPage_->field(QStringLiteral("namemod")),
        goPage_->field(QStringLiteral("argquake")), goPage_->field(QStringLiteral("quakepath"))};
    launch::writeScript(launch::goquakeBatch, launch::goquakeScript(settings));
    startGame(launch::goquakeBatch);
}

// The "&Edit" page's command line: the command runs in a terminal, in the working directory.
void TForm1::runCommander(const QString& command) {
    reenterWorkingDirectory();
    launch::runCommander(this, command);
}

// The "&GO!" page's own "QCC!": the compiler named on the page, followed as for "QCC!".
void TForm1::qccPageClick(QObject*) {
    reenterWorkingDirectory();
    launch::writeScript(launch::goqccBatch,
                        launch::goqccScript(goPage_->field(QStringLiteral("nameqcc")),
                                            goPage_->field(QStringLiteral("argqcc"))));
    launch::claimOwnFile(launch::compileLog);
    compileScript(launch::goqccBatch);
}
