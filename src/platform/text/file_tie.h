// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/text/text_file.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarven::text {

// The digest a text is compared by (contentDigest of its UTF-16): a second copy of a large
// text is not kept.
QByteArray textDigest(const QString& text);

// A version of a file as a text control last read it or wrote it.
struct FileVersion {
    QString path;
    FileStamp stamp;
    LineBreak lineBreak = LineBreak::CrLf;
    QByteArray textDigest;
};

// What ties a text control to the file it edits: the version it last read or wrote. Every
// control that edits a file keeps one, so that each writes an edited text back with the file's
// own line break, leaves an unedited file alone and sees another program's change the same way.
class FileTie {
public:
    // Reads a file as the text controls take it (Limits::Editable) and remembers it; throws
    // TarvenError as loadTextFile does, and then remembers what it did before.
    LoadedFile load(const QString& path);
    // The same for a control that holds its text as UTF-8 with CR LF breaks
    // (loadCrLfUtf8File): the version's digest is of those bytes (heldDigest), and such a
    // control compares and saves through the *Held functions below.
    LoadedFile loadCrLfUtf8(const QString& path);
    void remember(FileVersion version) { version_ = std::move(version); }
    void forget() { version_.reset(); }
    const std::optional<FileVersion>& version() const { return version_; }

    // The break a write of path takes: the file's own when it was read or written here, CR LF
    // for any other file.
    LineBreak lineBreakFor(const QString& path) const;
    // True when text is the version's text (of any file).
    bool holds(const QString& text) const;
    // True unless text is what was last read from or written to path.
    bool differs(const QString& path, const QString& text) const;
    // True when path is no longer the version read or written here (another program wrote,
    // replaced or removed it); for a path not read or written here, true when a file is there.
    bool changedOnDisk(const QString& path) const;
    // Writes text to path with its break (writeTextFile) and remembers it; throws TarvenError
    // and remembers what it did before when the write fails.
    void save(const QString& path, const QString& text);

    // holds, differs and save for a control holding its text as CR LF UTF-8 bytes (held).
    static QByteArray heldDigest(QByteArrayView held) { return contentDigest(held); }
    bool holdsHeld(QByteArrayView held) const;
    bool differsHeld(const QString& path, QByteArrayView held) const;
    void saveHeld(const QString& path, const QString& text, QByteArrayView held);
    // Writes text to another file with the break of the file read, remembering nothing: a copy
    // kept beside the edited file.
    void saveCopy(const QString& path, const QString& text) const;

private:
    std::optional<FileVersion> version_;
};

} // namespace tarven::text
