// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/memo_page.h"

#include "platform/controls/memo.h"
#include "platform/controls/plain_text.h"
#include "platform/error.h"
#include "session/memo_keeping.h"

#include <QMessageBox>
#include <QTextDocument>

namespace tarven::pages {

MemoPage::MemoPage(QWidget* page, const QString& whose)
    : QObject(page), page_(page), whose_(whose) {
}

void MemoPage::watchMemo(Memo* memo) {
    memo_ = memo;
    // Not through the guard: these only pass the news on, and the window's own connections to
    // them are guarded.
    connect(memo, &QPlainTextEdit::textChanged, this, &MemoPage::memoChanged);
    connect(memo, &QPlainTextEdit::modificationChanged, this, [this](bool modified) {
        if (!modified)
            emit memoSaved();
    });
}

bool MemoPage::memoEdited() const {
    return memo_->document()->isModified() && !memo_->document()->isEmpty();
}

bool MemoPage::holdsUnsavedText(const QString& path) const {
    return memo_->holdsUnsavedText(path);
}

QString MemoPage::memoText() const {
    return plainTextOf(*memo_);
}

FileText& MemoPage::memoFile() {
    return *memo_;
}

void MemoPage::loadMemo(const QString& path) {
    memo_->loadFromFile(path);
}

void MemoPage::restoreMemo(const QString& text) {
    memo_->setPlainText(text);
    memo_->document()->setModified(true);
}

void MemoPage::tell(const session::WriteBackNews& news) {
    for (const QString& line : news.log)
        log(line);
    if (news.saved)
        emit memoSaved();
    switch (news.bar) {
    case session::WriteBackNews::Bar::Leave:
        break;
    case session::WriteBackNews::Bar::Clear:
        emit failureCleared();
        break;
    case session::WriteBackNews::Bar::Show:
        emit failure(news.failure);
        break;
    }
}

session::WriteBack MemoPage::saveBack(const QString& path) {
    const session::WriteBackResult result = session::writeBack(*memo_, path);
    tell(session::afterMemoSave(result, path, whose_));
    return result.outcome;
}

bool MemoPage::keepText(const QString& path, bool autosave, const QString& next) {
    switch (session::beforeReplacingMemo(memo_->holdsUnsavedText(path), autosave, path)) {
    case session::BeforeReplacing::Replace:
        return true;
    case session::BeforeReplacing::WriteBack: {
        const session::WriteBackNews news =
            session::afterMemoAutosave(session::writeBack(*memo_, path), path, whose_, next);
        tell(news);
        return news.proceed;
    }
    case session::BeforeReplacing::Ask:
        break;
    }
    const session::MemoQuestion question = session::replaceQuestion(whose_, path, next);
    QMessageBox box(QMessageBox::Warning, QStringLiteral(":: Tarven ::"), question.text,
                    question.offersSave
                        ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                        : QMessageBox::Discard | QMessageBox::Cancel,
                    page_->window());
    box.setObjectName(QStringLiteral("memoQuestion"));
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveBack(path) != session::WriteBack::Failed;
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

MemoPage::Load MemoPage::openFile(const QString& path, const QString& current, bool autosave) {
    if (!keepText(current, autosave, path))
        return Load::Kept;
    try {
        // A file that is no text (binary, huge, a line without end) is refused like one that
        // cannot be read: the memo keeps its text and a save goes on writing the file before.
        memo_->loadFromFile(path);
        return Load::Loaded;
    } catch (...) {
        log(QStringLiteral("Load fail!!: "));
        log(currentErrorMessage());
        return Load::Failed;
    }
}

} // namespace tarven::pages
