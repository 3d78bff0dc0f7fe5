// SPDX-License-Identifier: GPL-3.0-or-later
// The compile loop inside the window: the compile buttons save the edited file, run their script
// and follow it; the report fills the "&Results" page and marks the edited file's lines.
#include "app/tform1.h"
#include "pages/edit_page.h"
#include "pages/go_page.h"
#include "pages/header_strip.h"
#include "pages/results_page.h"
#include "platform/file_names.h"

#include "platform/controls/edit_box.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/result_entry.h"
#include "platform/shell/program_search.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

using namespace tarven;
using compile::Diagnostic;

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
