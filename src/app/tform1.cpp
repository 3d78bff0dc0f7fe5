// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its construction, the pages it composes and lays out when each first
// shows, and the wiring of every control's events. Every handler runs through the guard, so an
// error that a handler does not catch ends in the default error box and the window stays usable.
#include "app/tform1.h"

#include "app/commands.h"
#include "app/shell_texts.h"
#include "editor/caret_status_text.h"
#include "launch/shell_actions.h"
#include "pages/cmd_page.h"
#include "pages/edit_page.h"
#include "pages/files_pane.h"
#include "pages/go_page.h"
#include "pages/header_strip.h"
#include "pages/help_page.h"
#include "pages/log_page.h"
#include "pages/man_page.h"
#include "pages/results_page.h"
#include "pages/see_page.h"
#include "pages/snip_page.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/file_listing.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/first_paint.h"
#include "platform/controls/memo.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/drives/drives.h"
#include "platform/file_names.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/result_entry.h"
#include "session/session.h"
#include "workspace/preview_document.h"
#include "workspace/recovery.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace tarven;

// Null before the window is made and after it is gone; the newest window takes it over.
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" :: T A R V E N ::"));
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    auto* panes = new QHBoxLayout(central);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    setCentralWidget(central);

    // The start reads the working directory once for the three file lists and the directory
    // list, and asks the system for its mounted volumes once.
    const listing::SharedReading oneReading;
    const drives::SharedVolumes oneQuery;
    // Made with its final parent: a widget given a parent later takes the window's font again,
    // pushed through every child.
    filesPane_ = new pages::FilesPane(central);
    buildRightPane();
    panes->addWidget(filesPane_->widget());
    panes->addWidget(Panel2, 1);

    // Every list takes the process's current directory at this moment.
    manPage_->takeCurrentDirectory();
    filesPane_->setDirectory(workingDirectory());
    snipPage_->setDirectory(workingDirectory());

    bindEvents();
    setUpRecovery();
    qApp->installEventFilter(this);

    resize(887, 556);
    move(190, 114);
}

TForm1::~TForm1() {
    // Done before the base class destroys the child widgets, whose last events then no longer pass
    // through this filter.
    qApp->removeEventFilter(this);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildRightPane() {
    Panel2 = new QFrame(centralWidget());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new pages::HeaderStrip(Panel2);
    layout->addWidget(header_->strip());

    Manager = new Notebook(Panel2);
    Manager->setObjectName(QStringLiteral("Manager"));
    layout->addWidget(Manager, 1);
    connect(Manager, &QTabWidget::currentChanged, this, &TForm1::managerPageChanged);

    manPage_ =
        new pages::ManPage(Manager->addPage(QStringLiteral("&Man"), QStringLiteral("ManPage")));
    buildEditPage(Manager->addPage(QStringLiteral("&Edit"), QStringLiteral("EditPage")));
    seePage_ =
        new pages::SeePage(Manager->addPage(QStringLiteral("&See"), QStringLiteral("SeePage")));
    snipPage_ =
        new pages::SnipPage(Manager->addPage(QStringLiteral("&Snip"), QStringLiteral("SnipPage")));
    // The log above the console's bar, on one page.
    QWidget* cmdTab = Manager->addPage(QStringLiteral("&Cmd"), QStringLiteral("CmdPage"));
    logPage_ = new pages::LogPage(cmdTab, app::consoleStartLines(), app::consoleLogCap);
    cmdPage_ = new pages::CmdPage(cmdTab);
    goPage_ = new pages::GoPage(Manager->addPage(QStringLiteral("&GO!"), QStringLiteral("GoPage")));
    tarven::afterFirstPaint(this, goPage_, [this] { goPage_->revealToolchain(); });
    helpPage_ =
        new pages::HelpPage(Manager->addPage(QStringLiteral("&Help"), QStringLiteral("HelpPage")));
    resultsPage_ = new pages::ResultsPage(
        Manager->addPage(QStringLiteral("&Results"), QStringLiteral("ResultsPage")));
    Manager->setCurrentIndex(PageGo);
    layOutWhenShown(PageMan, &TForm1::layOutManPage);
    layOutWhenShown(PageEdit, &TForm1::layOutEditPage);
    layOutWhenShown(PageSee, &TForm1::layOutSeePage);
    layOutWhenShown(PageSnip, &TForm1::layOutSnipPage);
    layOutWhenShown(PageCmd, &TForm1::layOutCmdPage);
    // The Help notebook and its texts are made when the page first shows.
    auto build = std::make_shared<QMetaObject::Connection>();
    *build = connectGuarded(Manager, &QTabWidget::currentChanged, this, [this, build](int shown) {
        if (shown != PageHelp)
            return;
        QObject::disconnect(*build);
        helpPage_->build();
    });
    connectGuarded(helpPage_, &pages::HelpPage::showRequested, this,
                   [this] { showManagerPage(PageHelp); });
}

// The signal is connected once, while the table is still empty; the pages registered after the
// first share that connection, and layOutPage tells them apart by number.
void TForm1::layOutWhenShown(int page, void (TForm1::*layOut)(QWidget*)) {
    if (pendingLayouts_.isEmpty()) {
        // The notebook shows the page before it reports the change, and paints it only later:
        // the layout made here is in force by then.
        connect(Manager, &QTabWidget::currentChanged, this, &TForm1::layOutPage);
    }
    pendingLayouts_.insert(page, layOut);
}

void TForm1::layOutPage(int page) {
    // take removes the entry and gives null where there is none, so a second visit, or a page that
    // registered nothing such as PageGo, returns at once. As the entry is gone before the function
    // runs, a nested call for the same page does nothing.
    const auto layOut = pendingLayouts_.take(page);
    if (!layOut)
        return;
    QWidget* widget = Manager->widget(page);
    (this->*layOut)(widget);
    // Applies the geometry now instead of at a later turn of the event loop. The function just run
    // must leave the page with a layout, as the pointer is used unchecked.
    widget->layout()->activate();
}

void TForm1::showManagerPage(int page) {
    Manager->showPage(page);
}

void TForm1::setManagerCaption(int page, const QString& caption) {
    // A file name with bytes that are not UTF-8 reads as the file lists show it.
    Manager->setCaption(page, tarven::names::shown(caption));
}

QString TForm1::managerCaption(int page) const {
    return Manager->caption(page);
}

int TForm1::managerPage() const {
    return Manager->currentIndex();
}

void TForm1::showEditCaption() {
    setManagerCaption(PageEdit, tarven::editor::editCaption(session().editPath));
}

void TForm1::showFailure(const QString& text) {
    if (!messagebar) {
        // Over the lower edge of the pages: seen whichever page shows, and in no layout, so no
        // designed control moves when a failure is shown.
        messagebar = new tarven::MessageBar(Manager);
    }
    messagebar->showMessage(text);
}

QString TForm1::failureShown() const {
    return messagebar ? messagebar->message() : QString();
}

void TForm1::clearFailure() {
    if (messagebar)
        messagebar->clearMessage();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show event also comes when the window is shown again, and FormShow would then clear
    // editPath while a file is being edited. The flag is set before the call, so a FormShow that
    // fails is not repeated.
    if (!shown_) {
        shown_ = true;
        guarded(this, [this] { FormShow(this); });
    }
}

void TForm1::FormShow(QObject* /*Sender*/) {
    session().editPath.clear();
    setWindowTitle(tarven::app::windowCaptionFor(workingDirectory()));
    setManagerCaption(PageEdit, QStringLiteral("&Edit"));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here, so the type is tested before anything costlier.
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Key events also go to objects that are not widgets, for which the cast gives null.
        // Dialogs and open menus are windows of their own and keep their Alt keys.
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (type == QEvent::ShortcutOverride) {
                // Claim the key so Qt's own mnemonics, which resolve clashes differently,
                // never see it; it comes back as a key press.
                if (handleAccelerator(key, false)) {
                    event->accept();
                    return true;
                }
            } else if (handleAccelerator(key, true)) {
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::handleAccelerator(QKeyEvent* event, bool execute) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    if (event->key() < Qt::Key_0 || event->key() > Qt::Key_Z)
        return false;
    const QChar letter(event->key());
    // Search order: the left notebook, then Manager, then the Help notebook while it shows.
    if (filesPane_->accelerator(letter, execute))
        return true;
    if (const int page = Manager->pageWithAccelerator(letter); page >= 0) {
        if (execute) {
            Manager->setCurrentIndex(page);
            Manager->tabBar()->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }
    return Manager->currentIndex() == PageHelp && helpPage_->accelerator(letter, execute);
}

// ---- The "&Help" page ----

void TForm1::ensureHelpNotebook() {
    helpPage_->build();
}

bool TForm1::showHelpEntry(const QString& name) {
    return helpPage_->showEntry(name);
}

void TForm1::findInHelpPage() {
    if (Manager->currentIndex() == PageHelp)
        helpPage_->openFind();
}

QString TForm1::workingDirectory() const {
    return manPage_->directory();
}

bool TForm1::autosaveTicked() const {
    return manPage_->autosave();
}

void TForm1::addLog(const QString& message) {
    logPage_->addLine(message);
}

// Each page but "&GO!" is made in two steps. Its constructor makes every control with its
// final parent, texts and state, so the controls are valid from the start. Its lay-out function
// gives the controls their layout and fonts when the page first shows, before it paints
// (layOutWhenShown): the first frame draws only the "&GO!" page, and a font's first use costs
// its load, a layout the size of every control in it.

void TForm1::layOutManPage(QWidget* /*page*/) {
    manPage_->layOut();
}

void TForm1::buildEditPage(QWidget* page) {
    editPage_ = new pages::EditPage(page);
    qcedit = &editPage_->editor();
}

void TForm1::layOutEditPage(QWidget*) {
    editPage_->layOut();
}

void TForm1::layOutSeePage(QWidget* /*page*/) {
    seePage_->layOut();
}

void TForm1::layOutSnipPage(QWidget* /*page*/) {
    snipPage_->layOut();
}

void TForm1::layOutCmdPage(QWidget* /*page*/) {
    cmdPage_->layOut(*logPage_);
}

// ---- The "&Results" page ----

void TForm1::showResults(const QString& summary, const QList<tarven::ResultEntry>& entries,
                         bool show) {
    resultsPage_->showResults(summary, entries);
    if (show)
        showManagerPage(PageResults);
}

void TForm1::openNextResult(int step) {
    resultsPage_->openNext(step);
}

ScintillaEdit* TForm1::shownCodeView() const {
    if (Manager->currentIndex() == PageSee)
        return &seePage_->preview();
    if (Manager->currentIndex() == PageEdit)
        return qcedit;
    return nullptr;
}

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
