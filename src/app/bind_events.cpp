// SPDX-License-Identifier: GPL-3.0-or-later
// All wiring of events in one place. Every handler runs through the guard, so an error that a
// handler does not catch ends in the default error box and the window stays usable.
#include "app/commands.h"
#include "app/tform1.h"
#include "editor/caret_status_text.h"
#include "launch/shell_actions.h"
#include "pages/cmd_page.h"
#include "pages/edit_page.h"
#include "pages/files_pane.h"
#include "pages/go_page.h"
#include "pages/header_strip.h"
#include "pages/man_page.h"
#include "pages/results_page.h"
#include "pages/snip_page.h"

#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/guard.h"
#include "session/session.h"
#include "workspace/preview_document.h"
#include "workspace/recovery.h"

#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

using namespace tarven;

namespace {

// A click-like event: handler(Sender).
template <class Sender, class Signal>
void onEvent(TForm1* form, Sender* sender, Signal signal, void (TForm1::*handler)(QObject*)) {
    connectGuarded(sender, signal, form,
                   [form, sender, handler](auto&&...) { (form->*handler)(sender); });
}

} // namespace

void TForm1::bindEvents() {
    // Application shell: the working directory, moved on the "&Man" page.
    connectGuarded(manPage_, &pages::ManPage::directoryChanged, this,
                   [this](const QString& directory) { dirChange(directory); });
    connectGuarded(manPage_, &pages::ManPage::maskChosen, this,
                   [this](const QString& mask) { filesPane_->setAllMask(mask); });

    // QC workspace: the left pane's lists, and "refresh" as a double click on the QC list.
    connectGuarded(filesPane_, &pages::FilesPane::previewRequested, this,
                   [this](const QString& path) { previewFile(path); });
    connectGuarded(filesPane_, &pages::FilesPane::openRequested, this,
                   [this](const QString& path) { switchEditorTo(path, filesPane_); });
    connectGuarded(editPage_, &pages::EditPage::refreshClicked, this,
                   [this] { switchEditorTo(filesPane_->qcFile(), editPage_); });
    connectGuarded(filesPane_, &pages::FilesPane::allFileRequested, this,
                   [this](const QString& path) { showAllListFile(path); });
    connectGuarded(filesPane_, &pages::FilesPane::createNewRequested, this,
                   [this] { donewqcClick(filesPane_); });
    connectGuarded(filesPane_, &pages::FilesPane::deleteRequested, this,
                   [this] { deletemeClick(filesPane_); });

    // The "&Man" and "&Snip" pages: what their memos tell, and their buttons. The files the
    // memos hold are the session's.
    for (pages::MemoPage* page :
         {static_cast<pages::MemoPage*>(manPage_), static_cast<pages::MemoPage*>(snipPage_)}) {
        connectGuarded(page, &pages::MemoPage::logLine, this,
                       [this](const QString& line) { addLog(line); });
        connectGuarded(page, &pages::MemoPage::failure, this,
                       [this](const QString& text) { showFailure(text); });
        connectGuarded(page, &pages::MemoPage::failureCleared, this, [this] { clearFailure(); });
    }
    connectGuarded(manPage_, &pages::ManPage::saveClicked, this,
                   [this] { manPage_->salvamanClick(session().manPath); });
    connectGuarded(manPage_, &pages::ManPage::createNewClicked, this, [this](const QString& typed) {
        // A name refused ends in the default error box, the lists as they are.
        manPage_->create_newClick(typed);
        refreshLists();
    });
    connectGuarded(snipPage_, &pages::SnipPage::saveAsClicked, this, [this](const QString& name) {
        const QString saved = snipPage_->salvaxssClick(name, workingDirectory());
        if (!saved.isEmpty())
            session().snipPath = saved;
    });
    connectGuarded(snipPage_, &pages::SnipPage::snippetChosen, this, [this](const QString& path) {
        // A double click replaces the memo's text: edits are kept first.
        if (snipPage_->openFile(path, session().snipPath, autosaveTicked()) !=
            pages::MemoPage::Load::Loaded)
            return;
        session().snipPath = path;
        offerRecoveredTextOf(workspace::RecoveryKind::SnippetMemo, path);
    });

    // Code editor tools
    connectGuarded(editPage_, &pages::EditPage::typedInto, this, [this] {
        setManagerCaption(PageEdit, tarven::editor::editMarkerCaption(session().editPath));
    });
    connectGuarded(editPage_, &pages::EditPage::logLine, this,
                   [this](const QString& line) { addLog(line); });

    // Command console: its answers go to the log; it reads the directory list's directory and
    // the autosave tick, and sets the tick (which has no event bound, so setting it runs
    // nothing else).
    cmdPage_->setStateSource([this] {
        return console::ConsoleState{workingDirectory(), autosaveTicked()};
    });
    connectGuarded(cmdPage_, &pages::CmdPage::logged, this,
                   [this](const QString& line) { addLog(line); });
    connectGuarded(cmdPage_, &pages::CmdPage::autosaveSet, this,
                   [this](bool on) { manPage_->setAutosave(on); });

    // Launching
    connectGuarded(header_, &pages::HeaderStrip::compileClicked, this,
                   [this] { Button6Click(header_); });
    connectGuarded(editPage_, &pages::EditPage::goClicked, this, [this] { goClick(editPage_); });
    connectGuarded(goPage_, &pages::GoPage::goClicked, this, [this] { goClick(goPage_); });
    connectGuarded(goPage_, &pages::GoPage::qccClicked, this, [this] { qccPageClick(goPage_); });
    connectGuarded(editPage_, &pages::EditPage::commandEntered, this,
                   [this](const QString& command) { runCommander(command); });
    // The lists' shell entries, on the working directory the lists show.
    connectGuarded(filesPane_, &pages::FilesPane::openWithEditorRequested, this,
                   [this](const QString& path) {
                       reenterWorkingDirectory();
                       launch::openWithEditor(this, path);
                   });
    connectGuarded(filesPane_, &pages::FilesPane::shellOpenRequested, this,
                   [this](const QString& path) {
                       reenterWorkingDirectory();
                       launch::shellOpen(this, path);
                   });
    connectGuarded(filesPane_, &pages::FilesPane::exploreFolderRequested, this,
                   [this](const QString& path) { launch::exploreFolder(this, path); });

    // The session (its settings read here) and the compile loop's follower live as long as
    // the window.
    session_ = new session::Session(this);
    connectGuarded(&session_->follower(), &compile::CompileFollower::started, this,
                   [this] { compileStarted(); });
    connectGuarded(&session_->follower(), &compile::CompileFollower::finished, this,
                   [this](const compile::CompileReport& report) { compileFinished(report); });
    connectGuarded(&session_->versions(), &compile::VersionQuestions::versionKnown, this,
                   [this] { checkToolchain(); });
    connectGuarded(
        goPage_, &pages::GoPage::fieldEdited, this,
        [this](const QString& field, const QString& text) { goFieldEdited(field, text); });
    connectGuarded(Manager, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == PageGo)
            checkToolchain();
        // Only once a preview was shown, which makes the preview's rule with both views there:
        // made from this signal as the window starts, it crashed every window of the MinGW build.
        if (previewDocument_)
            previewDocument_->pageShown(page == PageSee, session().editPath);
    });
    // A load gives the editor a whole new text, and the marks lose their lines: they are put
    // again once the load has ended (and editPath names the new file).
    connect(qcedit, &ScintillaEdit::documentContentsChange, this, [this](int from, int, int added) {
        if (from != 0 || added < qcedit->textLength() || remarkQueued_)
            return;
        remarkQueued_ = true;
        QTimer::singleShot(0, this, [this] { guarded(this, [this] { markReportLines(); }); });
    });
    // After the first frame: the settings file is read off the start's path, and the "&GO!"
    // page the window starts on says where its programs are.
    QTimer::singleShot(0, this, [this] {
        guarded(this, [this] {
            restoreGoFields();
            if (Manager->currentIndex() == PageGo)
                checkToolchain();
        });
    });

    // Results: an entry opened (a double click, Enter, F8) and the compiler offer taken.
    connectGuarded(
        resultsPage_, &pages::ResultsPage::openRequested, this,
        [this](const QString& path, int line, int column) { openLocation(path, line, column); });
    connectGuarded(resultsPage_, &pages::ResultsPage::offerTaken, this,
                   [this](const QString& name) { compileWithOffered(name); });

    // Navigation over the whole mod: the index and its watcher (src/navigation/).
    bindNavigation();
    // Every key of the window, from the one table of commands. The editor's save key acts only
    // while the editor has the focus, so Ctrl+S elsewhere (the Man page's memo, the snippets)
    // never writes the QC file.
    tarven::app::bindCommands(*this);
}
