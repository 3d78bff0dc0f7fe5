// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/preview_document.h"

#include "platform/controls/scintilla_edit.h"

namespace tarven::workspace {

PreviewDocument::PreviewDocument(ScintillaEdit& preview, ScintillaEdit& editor)
    : preview_(preview), editor_(editor) {
}

bool PreviewDocument::editorHoldsDiskCopy(const QString& path, const QString& editPath) const {
    return !path.isEmpty() && path == editPath && !editor_.differsFromFile(path) &&
           !editor_.fileChangedOnDisk(path);
}

void PreviewDocument::take(const QString& path, const QString& editPath) {
    if (editorHoldsDiskCopy(path, editPath)) {
        if (!shared_) {
            // Shown plain, as the disk copy read into the preview shows.
            preview_.shareDocumentOf(editor_, true);
            shared_ = true;
        }
        preview_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
        return;
    }
    if (shared_) {
        // Never a load into the shared document: it would replace the editor's text.
        preview_.ownDocument();
        shared_ = false;
    }
    preview_.loadFromFile(path);
}

void PreviewDocument::show(const QString& path, const QString& editPath) {
    take(path, editPath);
    path_ = path;
    released_ = false;
}

std::optional<text::LoadedFile> PreviewDocument::handOver(const QString& path) {
    if (shared_ || path_ != path)
        return std::nullopt;
    std::optional<text::LoadedFile> loaded = editor_.adoptDocumentOf(preview_, path);
    if (loaded) {
        // The preview was left an empty document: it takes the editor's, the disk copy now,
        // when its page shows (it is hidden while the editor loads).
        released_ = true;
    }
    return loaded;
}

void PreviewDocument::pageShown(bool shown, const QString& editPath) {
    if (!shown) {
        if (shared_) {
            preview_.ownDocument();
            shared_ = false;
            released_ = true;
        }
        return;
    }
    if (!released_)
        return;
    released_ = false;
    try {
        take(path_, editPath);
    } catch (...) {
        // The file went away while the page was hidden: nothing to show. Its click reports.
    }
}

} // namespace tarven::workspace
