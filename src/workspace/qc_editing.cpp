// SPDX-License-Identifier: GPL-3.0-or-later
// Editing QC files without dialogs: a click previews a file, a double click (or "refresh")
// writes the edited file back and switches the editor to the selected one.
#include "app/tform1.h"

#include "editor/switch_ahead.h"
#include "pages/edit_page.h"
#include "pages/see_page.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text/text_file.h"
#include "session/session.h"
#include "workspace/preview_document.h"
#include "workspace/recovery.h"

#include <QDir>

void TForm1::previewFile(const QString& path) {
    try {
        previewDocument().show(path, session().editPath);
        // A frame marks the disk copy of the file being edited.
        seePage_->markEditedFile(path == session().editPath);
        showManagerPage(PageSee);
        setManagerCaption(PageSee, QStringLiteral("&See ") + tarven::paths::fileNamePart(path));
        session().loadFailed = false;
    } catch (...) {
        addLog(QStringLiteral("Open fail!!: "));
        // Why, on a line of its own: the fixed line names neither the file nor the reason.
        addLog(tarven::currentErrorMessage());
        session().loadFailed = true;
    }
}

tarven::workspace::PreviewDocument& TForm1::previewDocument() {
    if (!previewDocument_)
        previewDocument_ =
            std::make_unique<tarven::workspace::PreviewDocument>(seePage_->preview(), *qcedit);
    return *previewDocument_;
}

bool TForm1::switchEditorTo(const QString& path, QObject* /*Sender*/) {
    session().savedCaret = qcedit->SelStart();
    if (!autosaveEditor()) {
        // The text that could not be written stays in the editor, tied to its file: loading the
        // next file over it would lose every edit since the last save. The next switch tries the
        // write again.
        showManagerPage(PageEdit);
        qcedit->setSelStart(session().savedCaret);
        showFailure(tarven::session::switchRefused(path, failureShown()));
        return false;
    }
    // Before the load: the colouring ends by focusing the editor, which must be on the page shown.
    showManagerPage(PageEdit);
    bool read = false;
    bool loaded = false;
    try {
        // The click before this double click read the same file into the preview: its
        // document, unchanged, is the load (no second read, decode or copy of the text).
        // The index and the colouring come with it when a worker made them ahead.
        std::optional<tarven::workspace::PreviewDocument::HandedOver> adopted;
        if (previewDocument_)
            adopted = previewDocument_->handOver(path);
        const tarven::text::LoadedFile found =
            adopted ? std::move(adopted->loaded) : qcedit->loadFromFile(path);
        const tarven::editor::SwitchPrepared* prepared =
            adopted && adopted->prepared ? &*adopted->prepared : nullptr;
        read = true;
        // A save of this file was cut short (a crash, a kill): its old text may be only there.
        if (!found.safetyCopies.isEmpty()) {
            const QStringList lines =
                tarven::session::safetyCopyLines(path, tarven::text::settleSafetyCopies(path));
            for (const QString& line : lines)
                addLog(line);
        }
        if (prepared)
            editPage_->showIndex(prepared->index);
        else
            editPage_->buildIndex();
        session().loadFailed = false;
        session().editPath = path;
        showEditCaption();
        if (prepared)
            editPage_->colourLoadedText(&prepared->looks, prepared->last);
        else
            editPage_->colourLoadedText();
        qcedit->setDefaultColor(QColor(0, 0, 0));
        loaded = true;
    } catch (...) {
        addLog(QStringLiteral("Load fail!!: "));
        addLog(tarven::currentErrorMessage());
        session().loadFailed = true;
        // A file that could not be read left the editor's text as it was: it still belongs to
        // editPath, and later switches go on writing it there (cleared, the edits made after
        // this failure would be dropped by the next load). Once the new text is in, it is no
        // longer the old file's.
        if (read)
            session().editPath.clear();
    }
    qcedit->setSelStart(session().savedCaret);
    // Text of this file that an earlier run could not save (it crashed, was killed).
    if (loaded)
        offerRecoveredTextOf(tarven::workspace::RecoveryKind::Editor, path);
    return loaded;
}
