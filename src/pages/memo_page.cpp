// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/memo_page.h"

#include "platform/controls/memo.h"
#include "platform/controls/plain_text.h"

#include <QTextDocument>

namespace tarven::pages {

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

} // namespace tarven::pages
