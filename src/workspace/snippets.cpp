// The Snip page: the memo is stored as a .snip file of the working directory.
#include "app/tform1.h"

#include "platform/controls/directory_list_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/plain_text.h"
#include "platform/error.h"
#include "platform/text/text_file.h"
#include "workspace/memo_files.h"
#include "workspace/recovery.h"

#include <QDir>
#include <QTextDocument>

using namespace tarven;

void TForm1::salvaxssClick(QObject* /*Sender*/) {
    const QString name = xxtfile->text();
    if (!name.isEmpty()) {
        reenterWorkingDirectory();
        try {
            const QString path = QDir(dir->directory()).filePath(name + QStringLiteral(".snip"));
            text::writeTextFile(path, plainTextOf(*xxtcode));
            xxtcode->document()->setModified(false); // what a close asks about
            snipPath = path;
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
    try {
        xxtcode->setPlainText(workspace::readMemoFile(path));
        xxtcode->document()->setModified(false);
        snipPath = path;
        offerRecoveredTextOf(workspace::RecoveryKind::SnippetMemo, path);
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(currentErrorMessage());
    }
}
