// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the recovery copies (app/recovery_keeper.h keeps them): the texts it
// holds, the question about a left-over copy, and the restore of one into its control.
#include "app/recovery_keeper.h"
#include "app/tform1.h"
#include "pages/edit_page.h"
#include "pages/man_page.h"
#include "pages/snip_page.h"
#include "platform/controls/scintilla_edit.h"
#include "session/session.h"
#include "workspace/recovery.h"

#include <QMessageBox>
#include <QPushButton>

using namespace tarven;
using workspace::RecoveredText;
using workspace::RecoveryKind;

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
