// SPDX-License-Identifier: GPL-3.0-or-later
// A view taking over the document another view loaded a file into, as its own load of the file:
// the double click after a click that previewed the file reads and decodes nothing again, and
// one document of the file stays alive instead of two.
#include "platform/controls/scintilla_edit.h"

namespace tarven {

std::optional<text::LoadedFile> ScintillaEdit::adoptDocumentOf(ScintillaEdit& other,
                                                               const QString& path) {
    if (&other == this || !other.shown_ || other.shown_->path != path ||
        other.SendScintilla(SCI_GETDOCPOINTER) == SendScintilla(SCI_GETDOCPOINTER))
        return std::nullopt;
    try {
        // Changed since the other view read it: only a read gives what is there now.
        if (text::changedOnDisk(other.shown_->stamp, path))
            return std::nullopt;
    } catch (...) {
        // Not readable to tell: the load that follows reports why.
        return std::nullopt;
    }
    const text::FileVersion version = *other.shown_;
    const bool plain = other.stylesPlain_;
    const int removed = textLength();

    setDocument(other.document());
    setUpDocument();
    forgetDocument();
    // The tab width belongs to the document: this view's, not the other's.
    if (tabWidth_ > 0)
        SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth_));
    // The other view lets go; the document lives on here alone.
    other.ownDocument();
    const long length = SendScintilla(SCI_GETLENGTH);
    if (!plain) {
        SendScintilla(SCI_STARTSTYLING, 0L);
        SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(length), 0L);
    }
    stylesPlain_ = true;
    // No undo step for the load, and none of the other view's past; edits are collected here.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);

    file_.remember(version);
    textSinceFile_ = false;
    shown_ = version;

    // As a load reports itself: the old text removed, the whole new text added at 0.
    emit documentContentsChange(0, removed, 0);
    emit documentContentsChange(0, 0, textLength());
    emit textChanged();

    text::LoadedFile loaded;
    loaded.lineBreak = version.lineBreak;
    loaded.stamp = version.stamp;
    loaded.safetyCopies = text::safetyCopiesOf(path);
    return loaded;
}

} // namespace tarven
