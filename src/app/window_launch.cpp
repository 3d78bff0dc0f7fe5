// SPDX-License-Identifier: GPL-3.0-or-later
// The window's launchers: "QCC!" and "Go!" write their scripts afresh into the working
// directory and hand them to the shell (or, for a compiler, run and follow them: see
// window_compile.cpp); the "&GO!" page's fields kept between runs, where the programs they
// name are found, and a game that cannot start told as such. A script that cannot be
// written ends the click in the default error box, before anything is started.
#include "app/tform1.h"

#include "launch/engine_search.h"
#include "launch/script_lines.h"
#include "launch/shell_actions.h"
#include "pages/go_page.h"
#include "pages/header_strip.h"
#include "platform/controls/edit_box.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/guard.h"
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
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

using namespace tarven;
using shell::ShowMode;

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
