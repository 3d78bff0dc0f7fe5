// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/controls/file_text.h"

#include <QString>
#include <QStringList>
#include <optional>

// The one rule for writing an edited text back to its file, shared by the code editor's save
// and autosave and by the memos' saves: only an edited text is written, with the file's own
// line break, and never over another program's change.
namespace tarven::session {

enum class WriteBack {
    Unchanged,  // nothing to write: no file, or the text is the file's
    Written,    // written to the file
    KeptBeside, // the file changed on disk meanwhile: the text went to a copy beside it
    Failed,     // nothing written; the reason says why
};

struct WriteBackResult {
    WriteBack outcome = WriteBack::Unchanged;
    QString copy;   // KeptBeside: the copy that holds the text
    QString reason; // Failed: why
};

// What a write back does, from the facts: whether the text has a file, whether it differs from
// what was last read or written there, and whether another program changed the file since.
enum class WriteStep {
    Nothing,    // no file, or the text is the file's: a visit changes no file
    WriteFile,  // the edited text over the file
    CopyBeside, // both versions are the user's: the text to a new ".mine" copy beside the file
};
WriteStep writeStep(bool hasFile, bool differsFromFile, bool changedOnDisk);

// Writes text back to path as writeStep says (the copy beside named by freeNameBeside).
WriteBackResult writeBack(FileText& text, const QString& path);

// The log line of a KeptBeside outcome; whose names the text ("the editor's text").
QString keptBesideLine(const QString& path, const QString& copy, const QString& whose);

// What the window tells, and does, after a text was written back (or was not).
struct WriteBackNews {
    // The step that waited on the write may go on (the click's load, the switch, the compile):
    // the text is safe.
    bool proceed = true;
    // Written to its file: its recovery copy goes.
    bool saved = false;
    QStringList log;
    // The failure bar: left as it is, cleared, or shown with failure.
    enum class Bar { Leave, Clear, Show };
    Bar bar = Bar::Leave;
    QString failure;
    // What the last file operation's failure flag becomes; none: left as it is.
    std::optional<bool> loadFailed;
};

} // namespace tarven::session
