// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace tarven {

// A text control that edits a file: what the workspace's one rule for writing a text back
// (session::writeBack) asks of it. The code editor and the memos all answer it through their
// text::FileTie.
class FileText {
public:
    virtual ~FileText() = default;
    // True unless the text is what was last read from or written to path.
    virtual bool differsFromFile(const QString& path) const = 0;
    // True when path was changed on disk by another program since it was read or written here;
    // for a path not read or written here, true when a file is there.
    virtual bool fileChangedOnDisk(const QString& path) const = 0;
    // Writes the whole text with the file's own line break, atomically; throws TarvenError.
    virtual void saveToFile(const QString& path) = 0;
    // Writes the text to another file, remembering nothing; throws TarvenError.
    virtual void saveCopyTo(const QString& path) const = 0;
};

} // namespace tarven
