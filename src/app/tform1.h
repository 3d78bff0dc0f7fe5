// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the map of the program. Every control is a member under its design name,
// every handler a member function under its design name, and the workspace state lives here.
// Handlers are defined in the folder of the subsystem that owns them.
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QThreadPool>
#include <memory>
#include <optional>

#include "app/recovery_keeper.h"
#include "navigation/back_history.h"
#include "session/closing.h"
#include "session/editor_saving.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tarven {
namespace text {
struct LoadedFile;
}
class DefinitionBox;
class EditBox;
class FileListBox;
class Memo;
class MessageBar;
class Notebook;
class ScintillaEdit;
struct ResultEntry;
namespace compile {
struct CompileReport;
} // namespace compile
namespace session {
class Session;
}
namespace pages {
class FilesPane;
class EditPage;
class CmdPage;
class GoPage;
class HeaderStrip;
class HelpPage;
class LogPage;
class ManPage;
class SnipPage;
class ResultsPage;
class SeePage;
} // namespace pages
namespace navigation {
class FindPopup;
class ModIndex;
} // namespace navigation
namespace workspace {
class PreviewDocument;
enum class RecoveryKind;
class RecoverySession;
struct RecoveredText;
} // namespace workspace
} // namespace tarven

class TForm1 : public QMainWindow, private tarven::app::RecoveryHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Window operations other subsystems use.
    void showManagerPage(int page);
    void setManagerCaption(int page, const QString& caption);
    QString managerCaption(int page) const;
    // The page of Manager that shows (ManagerPage).
    int managerPage() const;

    // Pages of Manager, by number.
    enum ManagerPage {
        PageMan = 0,
        PageEdit = 1,
        PageSee = 2,
        PageSnip = 3,
        PageCmd = 4,
        PageGo = 5,
        PageHelp = 6,
        PageResults = 7
    };

    // ---- Application shell handlers ----
    void FormShow(QObject* Sender);
    // The working directory changed on the "&Man" page: the lists, the snippets and the
    // caption follow it.
    void dirChange(const QString& directory);
    void addLog(const QString& message);

    // ---- QC workspace handlers ----
    // A click on the QC list: the file shows on the "&See" page.
    void previewFile(const QString& path);
    void Salva1Click(QObject* Sender);
    // The autosave step of a switch: writes the editor's text back while "autosave edit" is
    // ticked. False when a needed write failed; the caller must then keep the text.
    bool autosaveEditor();
    // What decides the preview's document, made with the first preview.
    tarven::workspace::PreviewDocument& previewDocument();
    // The whole switch of a double click, for any file: autosave, load, index, colour, caption,
    // caret. True when the file's text is in the editor.
    bool switchEditorTo(const QString& path, QObject* Sender);
    // Opens a place: line and column count from 1, as compilers count. Another file is switched
    // to first; the line shows in the middle of the view and the editor takes the focus.
    void openLocation(const QString& path, int line, int column = 0);

    // ---- Keeping the user's text (src/workspace/editor_saving.cpp, src/app/closing.cpp) ----
    // The rules are the session's (session/editor_saving.h, session/closing.h): these run them.
    // What writing the editor's text back to editPath did (the rule the memos share).
    using EditorWrite = tarven::session::WriteBack;
    // Writes the editor's text to editPath when the session says the cause writes it
    // (session::triesEditorWrite), by the rule the memos share (session::writeBack).
    tarven::session::WriteBackResult writeEditorBack(tarven::session::EditorWriteCause cause);
    // Runs what the session answers after a write of the editor's text: the saved text's
    // recovery copy, the log lines, the failure bar, the failure flag.
    void tellEditorWrite(const tarven::session::WriteBackNews& news);
    // What would be lost if the window closed now: one line for each unsaved text.
    QStringList unsavedTexts() const;
    // Saves every text unsavedTexts() names; false when one could not be saved.
    bool saveUnsavedTexts();
    // The close of the window, or a session end that may ask: runs the session's closing
    // steps (autosave, one question about the rest). False when the user chose to stay.
    bool readyToClose();
    // Makes the process's current directory the one the lists show again: after that directory
    // was removed and made anew, the old one (gone) was still current, and every file named
    // without a path failed.
    void reenterWorkingDirectory();
    // The session end has settled the question: the close that follows asks nothing.
    void agreeToClose() { closeAgreed_ = true; }
    // ---- Recovery copies (app/recovery_keeper.h; the window's side app/window_recovery.cpp) ----
    // Takes each unsaved text now and has its recovery copy written, and the copies of the
    // texts saved since removed, on the recovery pool (in the order asked, off this thread);
    // runs a few seconds after an edit, and after each save.
    void keepRecoveryCopies();
    // What keeps the copies: its delay, its session of copies and its pool.
    tarven::app::RecoveryKeeper& recoveryKeeper() const { return *recoveryKeeper_; }
    // Offers, one question each, the unsaved texts that runs which have ended left (at start).
    void offerRecoveredTexts();
    // Offers the left-over text of the file just opened into the editor or a memo (kind), when
    // there is one.
    void offerRecoveredTextOf(tarven::workspace::RecoveryKind kind, const QString& path);
    // The end that asks nothing (SIGTERM, SIGHUP, SIGINT; a session end that lets no question
    // be asked): the session's closing steps for that way (session::closeSteps), then the
    // window closes.
    void closeWithoutQuestion(tarven::session::CloseWay way = tarven::session::CloseWay::Signal);
    // ---- The QC list's popup and the All list (src/app/file_lists.cpp) ----
    // "create new": as "Create New" on the "&Man" page, with the name typed there.
    void donewqcClick(QObject* Sender);
    // "delete this": the selected QC file set aside as ".bak", once the user agrees.
    void deletemeClick(QObject* Sender);
    // A click on the All list: its file loads into the "&Man" page's memo, which shows.
    void showAllListFile(const QString& path);

    // ---- Failures in sight ----
    // Shows a failure with its reason and the way out in the bar over the pages, whichever page
    // shows (the log line is written besides); clearFailure hides it.
    void showFailure(const QString& text);
    void clearFailure();
    // The failure the bar shows; empty when none.
    QString failureShown() const;

    // ---- Code editor tool handlers ----
    // The "&Edit" tab names the edited file as loaded or saved (no marker of typing).
    void showEditCaption();
    // The "&Edit" page: its tools, and the code editor the window's coordinating code acts on.
    tarven::pages::EditPage& editPage() const { return *editPage_; }

    // ---- Launch handlers ----
    void Button6Click(QObject* Sender);
    void writeQccBatch();
    void goClick(QObject* Sender);
    // F5: as a click on the "&GO!" page's "Go!".
    void pressGo();
    // F7, Ctrl+B: as a click on the header's "QCC!".
    void pressCompile();
    void qccPageClick(QObject* Sender);
    // A command typed on the "&Edit" page's command line, run in a terminal.
    void runCommander(const QString& command);

    // ---- Results ----
    // Fills the "&Results" page (the newest list replaces the older one) and shows it.
    void showResults(const QString& summary, const QList<tarven::ResultEntry>& entries,
                     bool show = true);
    // F8 / Shift+F8 (step 1 / -1): the next or previous place of the "&Results" list opened.
    void openNextResult(int step);
    // The code view of the page that shows: the editor on "&Edit", the preview on "&See";
    // null on the other pages.
    tarven::ScintillaEdit* shownCodeView() const;

    // ---- Compile loop handlers ----
    // The autosave step, telling also what the write did: a compile must not run on a file
    // whose text went to a copy beside it.
    bool autosaveEditor(EditorWrite& outcome);
    // Saves the edited file as a switch does, then runs the compiler script and follows it; the
    // report shows on the "&Results" page and marks the edited file's lines.
    void compileScript(const QString& script);
    void compileStarted();
    void compileFinished(const tarven::compile::CompileReport& report);
    // Marks the lines of the edited file that the current report names (display only).
    void markReportLines();
    // Writes where the "&GO!" page's programs are (and the compiler's version) beside them.
    void checkToolchain();
    // Remembers a "&GO!" field's text between runs; the fields take the remembered texts at
    // start (a first run keeps the design's).
    void goFieldEdited(const QString& field, const QString& text);
    void restoreGoFields();
    // Starts the game script; an engine that is not found is not started, and one that ends
    // within a second is reported with its output.
    void startGame(const QString& script);
    // The header strip's line about the compile and the game start, left of "QCC!": it says a
    // compile runs, and how the last one or a failed start ended, on whatever page is shown.
    void showCompileStatus(const QString& text, bool failed);
    // Both compile buttons in the colour of a running compile, or back in their own.
    void showCompiling(bool running);
    // The entry that offers a known compiler found on PATH other than missing (and the
    // "&Results" page's button offering it); empty when there is none.
    QString offeredCompiler(const QString& missing);
    // The offer taken: name goes into the "&GO!" page's winqcc, kept, and compiles.
    void compileWithOffered(const QString& name);
    // What the user works on: the files edited, the kept settings, the compile loop's state
    // and its workers.
    tarven::session::Session& session() const { return *session_; }

    // ---- Navigation over the whole mod (src/navigation/) ----
    // The symbol index of the working directory's mod, built and kept current off this thread.
    tarven::navigation::ModIndex* modIndex() const { return modIndex_; }
    // The field over the editor (Ctrl+T, Ctrl+Shift+F); null until first used.
    tarven::navigation::FindPopup* findPopup() const { return navfind; }
    // F12, Ctrl+click: the definition of the word at the caret; several are listed on Results.
    void goToDefinition();
    // Alt+Left: back to where the editor was before the last jump.
    void goBack();
    // Ctrl+T: a symbol of the mod by name.
    void findSymbol();
    // Ctrl+Shift+F: every line of the mod holding a text (the selection or the caret's word).
    void findInFiles();
    void findInFilesFor(const QString& text);
    // Shift+F12: every use of the caret's word in the mod.
    void findReferences();
    // F1: the caret's word on the reference pages. False when no page names it.
    void showReferenceEntry();
    bool showHelpEntry(const QString& name);
    // Ctrl+F while a Help page shows: the field that finds on that page.
    void findInHelpPage();
    // Called by openLocation: the place the editor is leaving, for Alt+Left.
    void rememberPlace();

signals:
    // Manager shows another page (ManagerPage).
    void managerPageChanged(int page);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window construction, one function a page.
    void buildRightPane();
    // The right pane: the header strip over Manager, the notebook of the pages.
    QFrame* Panel2 = nullptr;
    tarven::pages::HeaderStrip* header_ = nullptr;
    tarven::Notebook* Manager = nullptr;
    // The failure bar over the pages, made with the first failure.
    tarven::MessageBar* messagebar = nullptr;
    void buildEditPage(QWidget* page);
    // The layout and fonts of the pages the first frame does not show, made when each page
    // first shows (see layOutWhenShown).
    void layOutManPage(QWidget* page);
    void layOutEditPage(QWidget* page);
    void layOutSeePage(QWidget* page);
    void layOutSnipPage(QWidget* page);
    void layOutCmdPage(QWidget* page);
    void layOutWhenShown(int page, void (TForm1::*layOut)(QWidget*));

public:
    // Lays out a page that has not shown yet (nothing when it has): for work that needs its
    // controls' final fonts before it shows.
    void layOutPage(int page);

private:
    QHash<int, void (TForm1::*)(QWidget*)> pendingLayouts_;

public:
    // Makes the Help notebook and its memos; done when the "&Help" page first shows.
    void ensureHelpNotebook();

private:
    // The left pane's lists read anew (after a file was made or set aside here).
    void refreshLists();
    // All wiring of events in one place.
    void bindEvents();

    // Alt accelerators of the notebooks, in the program's own search order.
    bool handleAccelerator(QKeyEvent* event, bool execute);

    tarven::session::Session* session_ = nullptr;
    // A load gives the editor a whole new text: the report's marks are put again once it ends.
    bool remarkQueued_ = false;
    // The texts a close can lose, as the session asks for them: the editor's, the Man memo's
    // and the snippet memo's, in that order.
    QList<tarven::session::HeldText> heldTexts() const override;
    // Runs the session's closing steps for way; false when the user chose to stay.
    bool runCloseSteps(tarven::session::CloseWay way);
    // The close's one question about the unsaved texts; false when the window stays.
    bool askAboutUnsaved();
    bool shown_ = false;
    bool closeAgreed_ = false;
    // Recovery copies: the keeper, and what it asks of the window (app/window_recovery.cpp).
    void setUpRecovery();
    bool editorUnsaved() const;
    QString heldTextOf(tarven::session::HeldKind kind) const override;
    void log(const QString& line) override;
    bool mayAsk() const override;
    tarven::app::RecoveryAnswer askAboutCopy(const QString& description) override;
    bool restoreCopy(const tarven::workspace::RecoveredText& copy, bool fileRead) override;
    std::unique_ptr<tarven::app::RecoveryKeeper> recoveryKeeper_;
    // The "&See" preview's document: the editor's, or one of its own (qc_editing.cpp).
    std::unique_ptr<tarven::workspace::PreviewDocument> previewDocument_;
    tarven::pages::FilesPane* filesPane_ = nullptr;
    tarven::pages::HelpPage* helpPage_ = nullptr;
    tarven::pages::LogPage* logPage_ = nullptr;
    tarven::pages::GoPage* goPage_ = nullptr;
    tarven::pages::ManPage* manPage_ = nullptr;
    tarven::pages::SnipPage* snipPage_ = nullptr;
    // The "&Man" page's working directory and its "autosave edit" tick.
    QString workingDirectory() const override;
    bool autosaveTicked() const;
    tarven::pages::EditPage* editPage_ = nullptr;
    // The code editor of the "&Edit" page (editPage_->editor()), under its design name for the
    // window's own handlers: the switch, saving, recovery, navigation and the compile's marks.
    tarven::ScintillaEdit* qcedit = nullptr;
    tarven::pages::CmdPage* cmdPage_ = nullptr;
    tarven::pages::ResultsPage* resultsPage_ = nullptr;
    tarven::pages::SeePage* seePage_ = nullptr;

    // Navigation: its keys and index, made by bindEvents; the back history of Alt+Left.
    void bindNavigation();
    tarven::navigation::BackHistory backHistory_;
    bool returning_ = false;
    tarven::navigation::ModIndex* modIndex_ = nullptr;
    // The field over the editor, made with its connections when first asked for.
    tarven::navigation::FindPopup* navfind = nullptr;
    tarven::navigation::FindPopup* editorField();
};

extern TForm1* Form1;
