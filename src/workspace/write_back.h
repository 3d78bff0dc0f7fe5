// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/controls/file_text.h"

#include <QString>

// The one rule for writing an edited text back to its file, shared by the code editor's save
// and autosave and by the memos' saves: only an edited text is written, with the file's own
// line break, and never over another program's change.
namespace tarven::workspace {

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

// Writes text back to path when it differs from what was last read or written there. When
// another program changed the file since, both versions are the user's: the one on disk stays
// and the text goes to a new ".mine" copy beside it.
WriteBackResult writeBack(FileText& text, const QString& path);

// The log line of a KeptBeside outcome; whose names the text ("the editor's text").
QString keptBesideLine(const QString& path, const QString& copy, const QString& whose);

} // namespace tarven::workspace
