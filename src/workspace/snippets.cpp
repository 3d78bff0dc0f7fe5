// SPDX-License-Identifier: GPL-3.0-or-later
// The Snip page: the memo is stored as a .snip file of the working directory.
#include "app/tform1.h"

#include "platform/controls/directory_list_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/error.h"
#include "session/session.h"
#include "workspace/recovery.h"

#include <QDir>

using namespace tarven;

void TForm1::salvaxssClick(QObject* /*Sender*/) {
    const QString name = xxtfile->text();
    if (!name.isEmpty()) {
        reenterWorkingDirectory();
        try {
            const QString path = QDir(dir->directory()).filePath(name + QStringLiteral(".snip"));
            // Saved as named, over a snippet of that name as ever; a snippet read from this
            // file keeps its line breaks.
            xxtcode->saveToFile(path);
            session().snipPath = path;
            xxtfilebox->readAnew();
            addLog(QStringLiteral("Save snip!!: "));
        } catch (...) {
            addLog(QStringLiteral("Save fail!!: "));
        }
    }
    addLog(QStringLiteral("file: ") + name + QStringLiteral(".snip"));
    xxtfile->clear();
}

void TForm1::xxtfileboxDblClick(QObject* /*Sender*/) {
    const QString path = xxtfilebox->FileName();
    if (path.isEmpty())
        return;
    // A double click replaces the memo's text: edits are kept first.
    if (!keepMemoText(*xxtcode, session().snipPath, QStringLiteral("the snippet memo's text"),
                      path))
        return;
    try {
        xxtcode->loadFromFile(path);
        session().snipPath = path;
        offerRecoveredTextOf(workspace::RecoveryKind::SnippetMemo, path);
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(currentErrorMessage());
    }
}
