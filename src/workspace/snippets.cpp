// SPDX-License-Identifier: GPL-3.0-or-later
// The Snip page: the memo is stored as a .snip file of the working directory.
#include "app/tform1.h"

#include "pages/snip_page.h"
#include "platform/controls/file_text.h"
#include "platform/error.h"
#include "session/session.h"
#include "workspace/recovery.h"

#include <QDir>

using namespace tarven;

void TForm1::salvaxssClick(const QString& name) {
    if (!name.isEmpty()) {
        reenterWorkingDirectory();
        try {
            const QString path = QDir(workingDirectory()).filePath(name + QStringLiteral(".snip"));
            // Saved as named, over a snippet of that name as ever; a snippet read from this
            // file keeps its line breaks.
            snipPage_->memoFile().saveToFile(path);
            session().snipPath = path;
            snipPage_->readFilesAnew();
            addLog(QStringLiteral("Save snip!!: "));
        } catch (...) {
            addLog(QStringLiteral("Save fail!!: "));
        }
    }
    addLog(QStringLiteral("file: ") + name + QStringLiteral(".snip"));
    snipPage_->clearName();
}

void TForm1::xxtfileboxDblClick(const QString& path) {
    // A double click replaces the memo's text: edits are kept first.
    if (!keepMemoText(*snipPage_, session().snipPath, QStringLiteral("the snippet memo's text"),
                      path))
        return;
    try {
        snipPage_->loadMemo(path);
        session().snipPath = path;
        offerRecoveredTextOf(workspace::RecoveryKind::SnippetMemo, path);
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(currentErrorMessage());
    }
}
