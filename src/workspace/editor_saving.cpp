// Writing the editor's text back: only what was edited, never over another program's change.
#include "app/tform1.h"

#include "platform/controls/rich_edit.h"
#include "platform/error.h"
#include "workspace/new_files.h"

#include <QDir>

using namespace tarven;

TForm1::EditorWrite TForm1::writeEditorBack(QString& reason, EmptyText empty) {
    // An unedited file is never written: a visit must not change a file's bytes, its line
    // breaks or its time, nor bring back a file another program removed.
    if (editPath.isEmpty() || (qcedit->textLength() == 0 && empty == EmptyText::Keep) ||
        !qcedit->differsFromFile(editPath))
        return EditorWrite::Unchanged;
    try {
        if (qcedit->fileChangedOnDisk(editPath)) {
            // Both versions are the user's: the one on disk stays, the editor's goes beside it.
            const QString mine = workspace::freeNameBeside(editPath, QStringLiteral(".mine"));
            qcedit->saveCopyTo(mine);
            addLog(QStringLiteral(":: Changed on disk: %1; the editor's text is kept in %2")
                       .arg(QDir::toNativeSeparators(editPath), QDir::toNativeSeparators(mine)));
            return EditorWrite::KeptBeside;
        }
        qcedit->saveToFile(editPath);
        // Saved: its recovery copy goes at once.
        keepRecoveryCopies();
        return EditorWrite::Written;
    } catch (const TarvenError& error) {
        reason = error.message();
    } catch (const std::exception& error) {
        reason = messageOf(error);
    }
    return EditorWrite::Failed;
}
