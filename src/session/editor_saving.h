// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/text/text_file.h"
#include "session/write_back.h"

#include <QString>
#include <QStringList>

// What becomes of the code editor's text at a switch, a save key and a compile, and what the
// window tells after each: the window hands over the facts (the file the text belongs to,
// whether it is empty, the autosave tick, what the write did) and runs the answer.
namespace tarven::session {

// Why the editor's text would be written back.
enum class EditorWriteCause {
    Autosave, // a switch, a compile, a close while "autosave edit" is ticked
    SaveKey,  // Ctrl+S
    Close,    // the close's Save (or a close that asks nothing)
};

// Whether the write is tried at all: never without a file; an emptied text only by the save
// key (a switch, a compile and a close have always left the file as it was); the autosave only
// while ticked. A failure of another file operation (a preview, a file of the All list) says
// nothing about the editor's text, which still is editPath's: skipping the write for it would
// let the load that follows throw the user's edits away.
bool triesEditorWrite(EditorWriteCause cause, const QString& editPath, bool textEmpty,
                      bool autosaveTicked);

// After the write of any cause: the kept-beside line, and the saved text's recovery copy.
WriteBackNews afterEditorWrite(const WriteBackResult& result, const QString& editPath);
// After the autosave of a switch (or of a compile, a removal): may the next file be loaded over
// the text (proceed)? Not when the write failed: the text that could not be written stays in
// the editor, tied to its file, and the next switch tries the write again.
WriteBackNews afterEditorAutosave(const WriteBackResult& result, const QString& editPath);
// After the save key: the failure bar cleared when the text is on disk (Unchanged, Written);
// proceed then tells the window to show the saved file's caption and index.
WriteBackNews afterSaveKey(const WriteBackResult& result, const QString& editPath);

// The failure a refused switch shows: the file not opened, and why (the autosave's failure).
QString switchRefused(const QString& path, const QString& why);

// The log lines of a load that found the safety copies of a save cut short (a crash, a kill):
// each kept copy still holds the text path had before that save; each removed one held
// nothing path does not.
QStringList safetyCopyLines(const QString& path, const text::SafetyCopies& copies);

} // namespace tarven::session
