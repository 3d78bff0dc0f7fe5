// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/preview_document.h"

#include "platform/controls/scintilla_edit.h"

#include <QByteArray>

namespace tarven::workspace {

PreviewDocument::PreviewDocument(ScintillaEdit& preview, ScintillaEdit& editor)
    : preview_(preview), editor_(editor), ahead_(std::make_unique<editor::SwitchAhead>()) {
    // Any change of the preview's text (a load, or the editor's edit of a shared document)
    // makes what was made ahead stale.
    QObject::connect(&preview_, &ScintillaEdit::documentContentsChange, ahead_.get(), [this] {
        ahead_->drop();
        aheadFor_.reset();
    });
}

PreviewDocument::~PreviewDocument() = default;

long PreviewDocument::previewDocument() const {
    return preview_.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
}

void PreviewDocument::prepareAhead() {
    if (aheadFor_ && aheadFor_->document == previewDocument())
        return;
    const long length = preview_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // A copy of the bytes for the worker: the document is the window thread's alone.
    const char* bytes = static_cast<const char*>(
        preview_.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    aheadFor_ = Ahead{previewDocument(), ahead_->prepare(QByteArray(bytes, length))};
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
        ahead_->drop();
        aheadFor_.reset();
    }
    preview_.loadFromFile(path);
    prepareAhead();
}

void PreviewDocument::show(const QString& path, const QString& editPath) {
    take(path, editPath);
    path_ = path;
    released_ = false;
}

std::optional<PreviewDocument::HandedOver> PreviewDocument::handOver(const QString& path) {
    if (shared_ || path_ != path)
        return std::nullopt;
    const std::optional<Ahead> made = aheadFor_;
    const long document = previewDocument();
    std::optional<text::LoadedFile> loaded = editor_.adoptDocumentOf(preview_, path);
    if (!loaded)
        return std::nullopt;
    HandedOver out{std::move(*loaded), std::nullopt};
    if (made && made->document == document)
        out.prepared = ahead_->take(made->generation);
    // Not ready yet: the editor makes its own, and the worker's result is dropped.
    ahead_->drop();
    aheadFor_.reset();
    // The preview was left an empty document: it takes the editor's, the disk copy now, when
    // its page shows (it is hidden while the editor loads).
    released_ = true;
    return out;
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
