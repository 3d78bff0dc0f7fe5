// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which document the "&See" preview shows: the editor's own when the file previewed is the one
// the editor holds, unchanged since it was read or written, and only while the page shows; a
// document of its own, read from the disk, for any other file or for the edited file once its
// text differs from the disk copy (the preview shows the disk copy, never unsaved edits).
#include "editor/switch_ahead.h"
#include "platform/text/text_file.h"

#include <QString>
#include <memory>
#include <optional>

namespace tarven {
class ScintillaEdit;
}

namespace tarven::workspace {

class PreviewDocument {
public:
    PreviewDocument(ScintillaEdit& preview, ScintillaEdit& editor);
    ~PreviewDocument();
    PreviewDocument(const PreviewDocument&) = delete;
    PreviewDocument& operator=(const PreviewDocument&) = delete;

    // Previews path; editPath is the file the editor holds (empty when none). Throws
    // TarvenError as ScintillaEdit::loadFromFile does when path must be read and cannot be; the
    // preview then keeps what it showed.
    void show(const QString& path, const QString& editPath);
    // The preview's page shows (or not): a wrapping view on the editor's large document would
    // lay it out in idle slices meanwhile and delay the editor's keys, so the shared document
    // is let go while the page is hidden and taken again when it shows. A file that can no
    // longer be read then leaves the preview empty.
    void pageShown(bool shown, const QString& editPath);

    // The editor is to load path: when the preview read path into a document of its own and
    // it is unchanged since (in the preview and on disk), the editor takes that document as its
    // load (see ScintillaEdit::adoptDocumentOf) and the preview shares it again when its page
    // shows; with it comes the index and colouring made ahead for that text, when they are
    // ready. None when the editor must read the file itself.
    struct HandedOver {
        text::LoadedFile loaded;
        std::optional<editor::SwitchPrepared> prepared;
    };
    std::optional<HandedOver> handOver(const QString& path);
    // Made ahead for the text the preview read into a document of its own (a double click
    // may follow), on a worker; stale once the preview's text changes.
    editor::SwitchAhead& ahead() { return *ahead_; }

    bool sharesEditor() const { return shared_; }

private:
    // True when the editor's text is path's disk copy: sharing it shows what a read would.
    bool editorHoldsDiskCopy(const QString& path, const QString& editPath) const;
    void take(const QString& path, const QString& editPath);

    // Starts making the switch's index and colouring for the preview's own text, unless they
    // are under way or made for it already.
    void prepareAhead();
    long previewDocument() const;

    ScintillaEdit& preview_;
    ScintillaEdit& editor_;
    std::unique_ptr<editor::SwitchAhead> ahead_;
    // The preview's document and the generation prepared for its text, until the text changes.
    struct Ahead {
        long document = 0;
        quint64 generation = 0;
    };
    std::optional<Ahead> aheadFor_;
    QString path_;
    bool shared_ = false;
    // Let go of while hidden: taken again when the page shows.
    bool released_ = false;
};

} // namespace tarven::workspace
