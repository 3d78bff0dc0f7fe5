// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies of the unsaved texts: written a few seconds after an edit, removed once
// saved, offered at the next start and when the file is opened again.
#include "app/tform1.h"
#include "pages/edit_page.h"

#include "pages/man_page.h"
#include "pages/snip_page.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/error.h"
#include "platform/run_then.h"
#include "platform/text/text_file.h"
#include "session/session.h"
#include "workspace/recovery.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTimer>

using namespace tarven;
using workspace::RecoveredText;
using workspace::RecoveryKind;

namespace {

// Long enough that typing is not written at every key, short enough that a crash loses little.
constexpr int recoveryDelayMs = 3000;

} // namespace

void TForm1::setUpRecovery() {
    recovery_ = std::make_unique<workspace::RecoverySession>();
    // One thread: the copies are written and removed in the order they were asked for, so a
    // save's removal is never overtaken by the write of the text before it.
    recoveryPool_.setObjectName(QStringLiteral("recovery copies"));
    recoveryPool_.setMaxThreadCount(1);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(recoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &TForm1::keepRecoveryCopies);
    auto later = [this] {
        if (!recoveryTimer_->isActive())
            recoveryTimer_->start();
    };
    connect(editPage_, &pages::EditPage::textChanged, this, later);
    for (pages::MemoPage* memo :
         {static_cast<pages::MemoPage*>(manPage_), static_cast<pages::MemoPage*>(snipPage_)}) {
        connect(memo, &pages::MemoPage::memoChanged, this, later);
        // A save clears the flag: its copy goes at once.
        connect(memo, &pages::MemoPage::memoSaved, this, &TForm1::keepRecoveryCopies);
    }
}

void TForm1::setRecoveryDelay(int ms) {
    recoveryTimer_->setInterval(ms);
}

bool TForm1::editorUnsaved() const {
    return qcedit->textLength() > 0 &&
           (session().editPath.isEmpty() ? !qcedit->holdsFileText()
                                         : qcedit->differsFromFile(session().editPath));
}

void TForm1::keepRecoveryCopies() {
    recoveryTimer_->stop();
    const QString here = workingDirectory();
    // The texts are taken here; their bytes are made and written to disk on the pool (a few
    // megabytes cost the window milliseconds a pass otherwise).
    struct Step {
        RecoveryKind kind;
        bool keep;
        QString path;
        QString text;
    };
    QList<Step> steps;
    auto settle = [&](RecoveryKind kind, bool unsaved, const QString& path, const QString& text) {
        if (unsaved) {
            recoveryHeld_.insert(int(kind));
            steps << Step{kind, true, path, text};
        } else if (recoveryHeld_.remove(int(kind))) {
            steps << Step{kind, false, {}, {}};
        }
    };
    settle(RecoveryKind::Editor, editorUnsaved(), session().editPath, qcedit->plainText());
    settle(RecoveryKind::ManMemo, manPage_->memoEdited(), session().manPath, manPage_->memoText());
    settle(RecoveryKind::SnippetMemo, snipPage_->memoEdited(), session().snipPath,
           snipPage_->memoText());
    if (steps.isEmpty())
        return;
    runThen(
        recoveryPool_, this,
        [session = recovery_.get(), here, steps = std::move(steps)] {
            QString failure;
            for (const Step& step : steps) {
                if (!step.keep) {
                    session->drop(step.kind);
                    continue;
                }
                try {
                    session->keep(step.kind, step.path, here, step.text);
                } catch (const TarvenError& error) {
                    if (failure.isEmpty())
                        failure = error.message();
                }
            }
            return failure;
        },
        [this](const QString& failure) {
            // Said once, not at every edit: the texts are then only in the window.
            if (failure != recoveryFailure_ && !failure.isEmpty())
                addLog(QStringLiteral(":: No recovery copy: ") + failure);
            recoveryFailure_ = failure;
        });
}

bool TForm1::offerRecovered(const RecoveredText& copy) {
    // The restore's own switch to the file must not ask about the same copy again.
    const QScopedValueRollback<bool> offering(offeringRecovered_, true);
    QString fileText;
    bool fileRead = false;
    if (!copy.filePath.isEmpty()) {
        try {
            fileText = text::loadTextFile(copy.filePath, text::Limits::Editable).text;
            fileRead = true;
        } catch (const TarvenError&) {
        }
        // Nothing to restore: the file holds the text (it was saved after the copy).
        if (fileRead && fileText == copy.text) {
            workspace::RecoverySession::remove(copy);
            return false;
        }
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral(":: Tarven ::"),
                    workspace::describeRecovery(copy, fileRead ? &fileText : nullptr) +
                        QStringLiteral("\n\nRestore it?"),
                    QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("recoveryQuestion"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Restore"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Not now"));
    box.setDefaultButton(QMessageBox::Yes);
    const int answer = box.exec();
    if (answer == QMessageBox::Discard) {
        workspace::RecoverySession::remove(copy);
        return false;
    }
    if (answer != QMessageBox::Yes)
        return false;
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
    // The text is this run's now: its own copy first, then the old one goes (after it, on the
    // same thread).
    keepRecoveryCopies();
    runThen(
        recoveryPool_, this,
        [copy] {
            workspace::RecoverySession::remove(copy);
            return 0;
        },
        [](int) {});
    addLog(QStringLiteral(":: Restored: ") + QDir::toNativeSeparators(copy.filePath));
    return true;
}

void TForm1::offerRecoveredTexts() {
    // A signal may have ended the run before the start got here: no question then.
    if (!isVisible())
        return;
    QStringList refused;
    const QList<RecoveredText> copies = recovery_->leftOver(&refused);
    for (const QString& why : refused)
        addLog(QStringLiteral(":: Recovery copy not offered: ") + why);
    QList<RecoveryKind> restored;
    for (const RecoveredText& copy : copies) {
        // One text a control: a second restore would replace the first.
        if (restored.contains(copy.kind) || !isVisible())
            continue;
        if (offerRecovered(copy))
            restored << copy.kind;
    }
}

void TForm1::offerRecoveredTextOf(RecoveryKind kind, const QString& path) {
    if (offeringRecovered_)
        return;
    const QList<RecoveredText> copies = recovery_->leftOverFor(kind, path);
    if (!copies.isEmpty())
        offerRecovered(copies.first());
}
