// SPDX-License-Identifier: GPL-3.0-or-later
// The Man page: any text file of the All list loads into the memo and is saved back, and the
// memos keep their text as the code editor keeps its own: the file's line breaks, another
// program's change, and a question or an autosave before a click replaces edited text.
#include "app/tform1.h"

#include "pages/man_page.h"
#include "platform/controls/file_list_box.h"
#include "platform/error.h"
#include "session/memo_keeping.h"
#include "session/session.h"
#include "session/write_back.h"
#include "workspace/recovery.h"

#include <QDir>
#include <QMessageBox>

using namespace tarven;

namespace {

// Shows what the session tells of a memo's write: the log lines, the failure bar, and the
// recovery copy of a text now saved.
void tell(TForm1& window, const session::WriteBackNews& news) {
    for (const QString& line : news.log)
        window.addLog(line);
    if (news.saved)
        window.keepRecoveryCopies();
    switch (news.bar) {
    case session::WriteBackNews::Bar::Leave:
        break;
    case session::WriteBackNews::Bar::Clear:
        window.clearFailure();
        break;
    case session::WriteBackNews::Bar::Show:
        window.showFailure(news.failure);
        break;
    }
}

} // namespace

session::WriteBack TForm1::saveMemoBack(pages::MemoPage& memo, const QString& path,
                                        const QString& whose) {
    const session::WriteBackResult result = session::writeBack(memo.memoFile(), path);
    tell(*this, session::afterMemoSave(result, path, whose));
    return result.outcome;
}

bool TForm1::keepMemoText(pages::MemoPage& memo, const QString& path, const QString& whose,
                          const QString& next) {
    switch (session::beforeReplacingMemo(memo.holdsUnsavedText(path), autosaveTicked(), path)) {
    case session::BeforeReplacing::Replace:
        return true;
    case session::BeforeReplacing::WriteBack: {
        const session::WriteBackNews news = session::afterMemoAutosave(
            session::writeBack(memo.memoFile(), path), path, whose, next);
        tell(*this, news);
        return news.proceed;
    }
    case session::BeforeReplacing::Ask:
        break;
    }
    const session::MemoQuestion question = session::replaceQuestion(whose, path, next);
    QMessageBox box(QMessageBox::Warning, QStringLiteral(":: Tarven ::"), question.text,
                    question.offersSave
                        ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                        : QMessageBox::Discard | QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("memoQuestion"));
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveMemoBack(memo, path, whose) != session::WriteBack::Failed;
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TForm1::listadoClick(QObject* /*Sender*/) {
    showManagerPage(PageMan);
    const QString path = listado->FileName();
    if (path.isEmpty())
        return;
    // A single click (an arrow key too) replaces the memo's text: edits are kept first.
    if (!keepMemoText(*manPage_, session().manPath, QStringLiteral("the Man memo's text"), path))
        return;
    try {
        // A file that is no text (binary, huge, a line without end) is refused like one that
        // cannot be read: the memo keeps its text and a save goes on writing the file before.
        manPage_->loadMemo(path);
        session().manPath = path;
        session().loadFailed = false;
        // Text of this file that an earlier run could not save (it crashed, was killed).
        offerRecoveredTextOf(workspace::RecoveryKind::ManMemo, path);
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(currentErrorMessage());
        session().loadFailed = true;
    }
}

void TForm1::salvamanClick(QObject* /*Sender*/) {
    if (session().manPath.isEmpty())
        return;
    saveMemoBack(*manPage_, session().manPath, QStringLiteral("the Man memo's text"));
}
