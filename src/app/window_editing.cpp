// SPDX-License-Identifier: GPL-3.0-or-later
// The files the user works on, as the window runs them: the working directory and the lists
// (the "&Man" page's drive box and directory list move it, the lists follow it; the All list's
// click loads into the "&Man" page's memo; the QC list's popup creates and sets aside files);
// a click previews a QC file, a double click (or "refresh") writes the edited file back and
// switches the editor to the selected one; the save key; the texts kept as recovery copies. The
// session decides what is written, kept and told; these run it.
#include "app/tform1.h"

#include "app/recovery_keeper.h"
#include "app/shell_texts.h"
#include "editor/switch_ahead.h"
#include "pages/edit_page.h"
#include "pages/files_pane.h"
#include "pages/man_page.h"
#include "pages/see_page.h"
#include "pages/snip_page.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/text/text_file.h"
#include "session/session.h"
#include "workspace/new_files.h"
#include "workspace/preview_document.h"
#include "workspace/recovery.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

using namespace tarven;
using workspace::RecoveredText;
using workspace::RecoveryKind;

void TForm1::dirChange(const QString& directory) {
    filesPane_->setDirectory(directory);
    snipPage_->setDirectory(directory);
    setWindowTitle(tarven::app::windowCaptionFor(directory));
}

void TForm1::reenterWorkingDirectory() {
    names::setCurrent(workingDirectory());
}

void TForm1::showAllListFile(const QString& path) {
    showManagerPage(PageMan);
    if (path.isEmpty())
        return;
    // A single click (an arrow key too) replaces the memo's text: edits are kept first.
    switch (manPage_->openFile(path, session().manPath, autosaveTicked())) {
    case pages::MemoPage::Load::Kept:
        return;
    case pages::MemoPage::Load::Failed:
        // The memo keeps its text, and a save goes on writing the file before.
        session().loadFailed = true;
        return;
    case pages::MemoPage::Load::Loaded:
        break;
    }
    session().manPath = path;
    session().loadFailed = false;
    // Text of this file that an earlier run could not save (it crashed, was killed).
    offerRecoveredTextOf(workspace::RecoveryKind::ManMemo, path);
}

void TForm1::donewqcClick(QObject* /*Sender*/) {
    // No catch: a name the file system refuses, or one already taken, ends in the default
    // error box and the lists stay as they are.
    manPage_->create_newClick(manPage_->typedName());
    refreshLists();
}

void TForm1::deletemeClick(QObject* /*Sender*/) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Deleting file"),
                    QStringLiteral("Delete this file?"), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("deleteQuestion"));
    QString refused;
    const QString path = filesPane_->qcFile();
    if (box.exec() == QMessageBox::Ok && !path.isEmpty()) {
        const bool edited = path == session().editPath;
        // The edited file goes aside with its latest text; a write that fails keeps it in place
        // (the log says why).
        if (edited && !autosaveEditor()) {
            refreshLists();
            return;
        }
        QString reason;
        if (workspace::setAside(path, &reason)) {
            // The editor lets go of the file, or the next autosave would write it back under its
            // old name.
            if (edited) {
                session().editPath.clear();
                setManagerCaption(PageEdit, QStringLiteral("&Edit"));
            }
        } else {
            refused = QStringLiteral("Cannot set aside %1: %2")
                          .arg(QDir::toNativeSeparators(path), reason);
        }
    }
    refreshLists();
    if (!refused.isEmpty())
        throw TarvenError(refused);
}

void TForm1::refreshLists() {
    // The All list ends under the mask its filter box shows, so the two never disagree.
    filesPane_->rereadLists(manPage_->mask());
}

void TForm1::previewFile(const QString& path) {
    try {
        previewDocument().show(path, session().editPath);
        // A frame marks the disk copy of the file being edited.
        seePage_->markEditedFile(path == session().editPath);
        showManagerPage(PageSee);
        setManagerCaption(PageSee, QStringLiteral("&See ") + tarven::paths::fileNamePart(path));
        session().loadFailed = false;
    } catch (...) {
        addLog(QStringLiteral("Open fail!!: "));
        // Why, on a line of its own: the fixed line names neither the file nor the reason.
        addLog(tarven::currentErrorMessage());
        session().loadFailed = true;
    }
}

tarven::workspace::PreviewDocument& TForm1::previewDocument() {
    if (!previewDocument_)
        previewDocument_ =
            std::make_unique<tarven::workspace::PreviewDocument>(seePage_->preview(), *qcedit);
    return *previewDocument_;
}

bool TForm1::switchEditorTo(const QString& path, QObject* /*Sender*/) {
    session().savedCaret = qcedit->SelStart();
    if (!autosaveEditor()) {
        // The text that could not be written stays in the editor, tied to its file: loading the
        // next file over it would lose every edit since the last save. The next switch tries the
        // write again.
        showManagerPage(PageEdit);
        qcedit->setSelStart(session().savedCaret);
        showFailure(tarven::session::switchRefused(path, failureShown()));
        return false;
    }
    // Before the load: the colouring ends by focusing the editor, which must be on the page shown.
    showManagerPage(PageEdit);
    bool read = false;
    bool loaded = false;
    try {
        // The click before this double click read the same file into the preview: its
        // document, unchanged, is the load (no second read, decode or copy of the text).
        // The index and the colouring come with it when a worker made them ahead.
        std::optional<tarven::workspace::PreviewDocument::HandedOver> adopted;
        if (previewDocument_)
            adopted = previewDocument_->handOver(path);
        const tarven::text::LoadedFile found =
            adopted ? std::move(adopted->loaded) : qcedit->loadFromFile(path);
        const tarven::editor::SwitchPrepared* prepared =
            adopted && adopted->prepared ? &*adopted->prepared : nullptr;
        read = true;
        // A save of this file was cut short (a crash, a kill): its old text may be only there.
        if (!found.safetyCopies.isEmpty()) {
            const QStringList lines =
                tarven::session::safetyCopyLines(path, tarven::text::settleSafetyCopies(path));
            for (const QString& line : lines)
                addLog(line);
        }
        if (prepared)
            editPage_->showIndex(prepared->index);
        else
            editPage_->buildIndex();
        session().loadFailed = false;
        session().editPath = path;
        showEditCaption();
        if (prepared)
            editPage_->colourLoadedText(&prepared->looks, prepared->last);
        else
            editPage_->colourLoadedText();
        qcedit->setDefaultColor(QColor(0, 0, 0));
        loaded = true;
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(tarven::currentErrorMessage());
        session().loadFailed = true;
        // A file that could not be read left the editor's text as it was: it still belongs to
        // editPath, and later switches go on writing it there (cleared, the edits made after
        // this failure would be dropped by the next load). Once the new text is in, it is no
        // longer the old file's.
        if (read)
            session().editPath.clear();
    }
    qcedit->setSelStart(session().savedCaret);
    // Text of this file that an earlier run could not save (it crashed, was killed).
    if (loaded)
        offerRecoveredTextOf(tarven::workspace::RecoveryKind::Editor, path);
    return loaded;
}

session::WriteBackResult TForm1::writeEditorBack(session::EditorWriteCause cause) {
    if (!session::triesEditorWrite(cause, session().editPath, qcedit->textLength() == 0,
                                   autosaveTicked()))
        return {};
    return session::writeBack(*qcedit, session().editPath);
}

void TForm1::tellEditorWrite(const session::WriteBackNews& news) {
    // Saved: its recovery copy goes at once.
    if (news.saved)
        keepRecoveryCopies();
    for (const QString& line : news.log)
        addLog(line);
    switch (news.bar) {
    case session::WriteBackNews::Bar::Leave:
        break;
    case session::WriteBackNews::Bar::Clear:
        clearFailure();
        break;
    case session::WriteBackNews::Bar::Show:
        showFailure(news.failure);
        break;
    }
    if (news.loadFailed)
        session().loadFailed = *news.loadFailed;
}

bool TForm1::autosaveEditor() {
    EditorWrite outcome = EditorWrite::Unchanged;
    return autosaveEditor(outcome);
}

bool TForm1::autosaveEditor(EditorWrite& outcome) {
    const session::WriteBackResult result = writeEditorBack(session::EditorWriteCause::Autosave);
    outcome = result.outcome;
    const session::WriteBackNews news = session::afterEditorAutosave(result, session().editPath);
    tellEditorWrite(news);
    return news.proceed;
}

void TForm1::Salva1Click(QObject*) {
    // The file written is the one being edited, never the QC list's selection: after a single
    // click the selection is a previewed other file, and writing the editor's text there would
    // overwrite that file with a copy of this one. A failed preview or All-list load says
    // nothing about the editor's text: refusing the key for it left the user believing the
    // file saved.
    using tarven::session::EditorWriteCause;
    if (!tarven::session::triesEditorWrite(EditorWriteCause::SaveKey, session().editPath,
                                           qcedit->textLength() == 0, autosaveTicked()))
        return;
    const tarven::session::WriteBackNews news = tarven::session::afterSaveKey(
        writeEditorBack(EditorWriteCause::SaveKey), session().editPath);
    tellEditorWrite(news);
    if (!news.proceed)
        return;
    showEditCaption();
    // The index follows the saved text; the picture stays as it is: a repaint here once took the
    // comments' colour off the whole file, lost the selection and cleared the undo history.
    editPage_->buildIndex();
}

void TForm1::setUpRecovery() {
    // The host is a private base: the cast is made here, where it is accessible.
    recoveryKeeper_ = std::make_unique<app::RecoveryKeeper>(static_cast<app::RecoveryHost&>(*this));
    app::RecoveryKeeper* keeper = recoveryKeeper_.get();
    connect(editPage_, &pages::EditPage::textChanged, keeper, &app::RecoveryKeeper::edited);
    for (pages::MemoPage* memo :
         {static_cast<pages::MemoPage*>(manPage_), static_cast<pages::MemoPage*>(snipPage_)}) {
        connect(memo, &pages::MemoPage::memoChanged, keeper, &app::RecoveryKeeper::edited);
        // A save clears the flag: its copy goes at once.
        connect(memo, &pages::MemoPage::memoSaved, keeper, &app::RecoveryKeeper::keepCopies);
    }
}

void TForm1::keepRecoveryCopies() {
    recoveryKeeper_->keepCopies();
}

void TForm1::offerRecoveredTexts() {
    recoveryKeeper_->offerLeftOver();
}

void TForm1::offerRecoveredTextOf(RecoveryKind kind, const QString& path) {
    recoveryKeeper_->offerLeftOverOf(kind, path);
}

bool TForm1::editorUnsaved() const {
    return qcedit->textLength() > 0 &&
           (session().editPath.isEmpty() ? !qcedit->holdsFileText()
                                         : qcedit->differsFromFile(session().editPath));
}

QString TForm1::heldTextOf(session::HeldKind kind) const {
    switch (kind) {
    case session::HeldKind::Editor:
        return qcedit->plainText();
    case session::HeldKind::ManMemo:
        return manPage_->memoText();
    case session::HeldKind::SnippetMemo:
        return snipPage_->memoText();
    }
    return {};
}

void TForm1::log(const QString& line) {
    addLog(line);
}

bool TForm1::mayAsk() const {
    return isVisible();
}

app::RecoveryAnswer TForm1::askAboutCopy(const QString& description) {
    QMessageBox box(QMessageBox::Question, QStringLiteral(":: Tarven ::"),
                    description + QStringLiteral("\n\nRestore it?"),
                    QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("recoveryQuestion"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Restore"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Not now"));
    box.setDefaultButton(QMessageBox::Yes);
    const int answer = box.exec();
    if (answer == QMessageBox::Discard)
        return app::RecoveryAnswer::Discard;
    return answer == QMessageBox::Yes ? app::RecoveryAnswer::Restore : app::RecoveryAnswer::NotNow;
}

bool TForm1::restoreCopy(const RecoveredText& copy, bool fileRead) {
    switch (copy.kind) {
    case RecoveryKind::Editor:
        // The file is loaded as a double click loads it (the editor's own text written first
        // when autosave is ticked), then the kept text goes over it as an edit, unsaved.
        if (fileRead) {
            if (session().editPath != copy.filePath && !switchEditorTo(copy.filePath, this))
                return false;
        } else {
            // No file to tie it to (none, or gone): the text stays in the editor without one,
            // so that no switch writes it over another file.
            if (!autosaveEditor())
                return false;
            session().editPath.clear();
            setManagerCaption(PageEdit, QStringLiteral("&Edit"));
            showManagerPage(PageEdit);
        }
        qcedit->setText(copy.text);
        break;
    case RecoveryKind::ManMemo:
    case RecoveryKind::SnippetMemo: {
        pages::MemoPage& memo = copy.kind == RecoveryKind::ManMemo
                                    ? static_cast<pages::MemoPage&>(*manPage_)
                                    : static_cast<pages::MemoPage&>(*snipPage_);
        QString& path = copy.kind == RecoveryKind::ManMemo ? session().manPath : session().snipPath;
        memo.restoreMemo(copy.text);
        path = copy.filePath;
        break;
    }
    }
    return true;
}
