// SPDX-License-Identifier: GPL-3.0-or-later
// The Man page: any text file of the All list loads into the memo and is saved back, and the
// memos keep their text as the code editor keeps its own: the file's line breaks, another
// program's change, and a question or an autosave before a click replaces edited text.
#include "app/tform1.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/error.h"
#include "workspace/recovery.h"
#include "workspace/write_back.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>

using namespace tarven;

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

workspace::WriteBack TForm1::saveMemoBack(Memo& memo, const QString& path, const QString& whose) {
    const workspace::WriteBackResult result = workspace::writeBack(memo, path);
    switch (result.outcome) {
    case workspace::WriteBack::Written:
        // Saved: its recovery copy goes at once.
        keepRecoveryCopies();
        [[fallthrough]];
    case workspace::WriteBack::Unchanged:
        clearFailure();
        return result.outcome;
    case workspace::WriteBack::KeptBeside:
        addLog(workspace::keptBesideLine(path, result.copy, whose));
        showFailure(QStringLiteral("%1 was changed by another program: %2 is kept in %3, and "
                                   "the file is as that program left it.")
                        .arg(shown(path), whose, shown(result.copy)));
        return result.outcome;
    case workspace::WriteBack::Failed:
        break;
    }
    addLog(QStringLiteral("Save fail!!: "));
    addLog(result.reason);
    showFailure(QStringLiteral("Not saved: %1. The text stays in the memo; make the file "
                               "writable (or free the disk) and save again.")
                    .arg(result.reason));
    return result.outcome;
}

bool TForm1::keepMemoText(Memo& memo, const QString& path, const QString& whose,
                          const QString& next) {
    if (!memo.holdsUnsavedText(path))
        return true;
    if (auto_->isChecked() && !path.isEmpty()) {
        // Autosave ticked: written back as the code editor's text is at a switch.
        const workspace::WriteBackResult result = workspace::writeBack(memo, path);
        switch (result.outcome) {
        case workspace::WriteBack::Unchanged:
            return true;
        case workspace::WriteBack::Written:
            addLog(QStringLiteral(":: Autosaved: ") + path);
            keepRecoveryCopies();
            return true;
        case workspace::WriteBack::KeptBeside:
            addLog(workspace::keptBesideLine(path, result.copy, whose));
            return true;
        case workspace::WriteBack::Failed:
            break;
        }
        addLog(QStringLiteral("Autosaved fail!!: "));
        addLog(result.reason + QStringLiteral("; untick autosave edit to leave without saving"));
        showFailure(QStringLiteral("%1 not loaded: %2 could not be saved (%3). The text stays; "
                                   "make the file writable, or untick autosave edit to be asked.")
                        .arg(shown(next), whose, result.reason));
        return false;
    }
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral(":: Tarven ::"),
        path.isEmpty()
            ? QStringLiteral("Not saved: %1 (no file)\n\nLoad %2 over it?").arg(whose, shown(next))
            : QStringLiteral("Not saved: %1 of %2\n\nSave it before loading %3?")
                  .arg(whose, shown(path), shown(next)),
        path.isEmpty() ? QMessageBox::Discard | QMessageBox::Cancel
                       : QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
        this);
    box.setObjectName(QStringLiteral("memoQuestion"));
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveMemoBack(memo, path, whose) != workspace::WriteBack::Failed;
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
    if (!keepMemoText(*test, manPath, QStringLiteral("the Man memo's text"), path))
        return;
    try {
        // A file that is no text (binary, huge, a line without end) is refused like one that
        // cannot be read: the memo keeps its text and a save goes on writing the file before.
        test->loadFromFile(path);
        manPath = path;
        loadFailed = false;
        // Text of this file that an earlier run could not save (it crashed, was killed).
        offerRecoveredTextOf(workspace::RecoveryKind::ManMemo, path);
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(currentErrorMessage());
        loadFailed = true;
    }
}

void TForm1::salvamanClick(QObject* /*Sender*/) {
    if (manPath.isEmpty())
        return;
    saveMemoBack(*test, manPath, QStringLiteral("the Man memo's text"));
}
