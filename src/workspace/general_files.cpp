// The Man page: any text file of the All list loads into the memo and is saved back.
#include "app/tform1.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/plain_text.h"
#include "platform/error.h"
#include "platform/text/text_file.h"
#include "workspace/memo_files.h"
#include "workspace/recovery.h"

#include <QTextDocument>

using namespace tarven;

void TForm1::listadoClick(QObject* /*Sender*/) {
    showManagerPage(PageMan);
    const QString path = listado->FileName();
    if (path.isEmpty())
        return;
    try {
        // A file that is no text (binary, huge, a line without end) is refused like one that
        // cannot be read: the memo keeps its text and a save goes on writing the file before.
        test->setPlainText(workspace::readMemoFile(path));
        test->document()->setModified(false); // what a close asks about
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
    try {
        text::writeTextFile(manPath, plainTextOf(*test));
        test->document()->setModified(false);
    } catch (...) {
        addLog(QStringLiteral("Save fail!!: "));
    }
}
