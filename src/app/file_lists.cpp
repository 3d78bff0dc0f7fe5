// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory and the lists: the "&Man" page's drive box and directory list move
// it, the lists follow it; the All list's click loads into the "&Man" page's memo; the QC
// list's popup creates and sets aside files.
#include "app/shell_texts.h"
#include "app/tform1.h"

#include "pages/files_pane.h"
#include "pages/man_page.h"
#include "pages/snip_page.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "session/session.h"
#include "workspace/new_files.h"
#include "workspace/recovery.h"

#include <QDir>
#include <QMessageBox>

using namespace tarven;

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
