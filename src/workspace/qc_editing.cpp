// Editing QC files without dialogs: a click previews a file, a double click (or "refresh")
// writes the edited file back and switches the editor to the selected one.
#include "app/tform1.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/rich_edit.h"
#include "platform/paths.h"

#include <QCheckBox>

void TForm1::qclistaClick(QObject*) {
    const QString path = qclista->FileName();
    if (path.isEmpty())
        return;
    try {
        veer->loadFromFile(path);
        // A frame marks the disk copy of the file being edited.
        veer->setFrameShape(path == editPath ? QFrame::Box : QFrame::NoFrame);
        showManagerPage(PageSee);
        setManagerCaption(PageSee, QStringLiteral("&See ") + tarven::paths::fileNamePart(path));
        loadFailed = false;
    } catch (...) {
        addLog(QStringLiteral("Open fail!!: "));
        loadFailed = true;
    }
}

void TForm1::qclistaDblClick(QObject* Sender) {
    savedCaret = qcedit->SelStart();
    if (auto_->isChecked()) {
        try {
            if (!editPath.isEmpty() && qcedit->textLength() > 0 && !loadFailed) {
                // Through the atomic replace: a full disk or a crash mid-write leaves the old
                // file whole instead of a truncated one.
                qcedit->saveToFile(editPath);
                addLog(QStringLiteral(":: Autosaved: ") + editPath);
                loadFailed = false;
            }
        } catch (...) {
            addLog(QStringLiteral("Autosaved fail!!: "));
            loadFailed = true;
        }
    }
    // Before the load: the colouring ends by focusing the editor, which must be on the page shown.
    showManagerPage(PageEdit);
    try {
        const QString path = qclista->FileName();
        qcedit->loadFromFile(path);
        buildIndex();
        loadFailed = false;
        editPath = path;
        setManagerCaption(PageEdit,
                          QStringLiteral("&Edit ") + tarven::paths::fileNamePart(editPath));
        resetColor();
        syntaxcolorClick(Sender);
        qcedit->setDefaultColor(QColor(0, 0, 0));
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        loadFailed = true;
        editPath.clear();
    }
    qcedit->setSelStart(savedCaret);
}
