// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "session/write_back.h"

#include <QObject>
#include <QString>

class QWidget;

namespace tarven {
class FileText;
class Memo;
namespace session {
struct WriteBackNews;
}

namespace pages {

// A page with a memo that edits a file (the "&Man" page's, the snippets'). It keeps the memo's
// text as the code editor keeps its own: the file's line breaks, another program's change, and
// an autosave or a question before a click replaces edited text (the session's rules,
// session/memo_keeping.h). It tells the window what the user's text needs of it: log lines, the
// failure bar, the recovery copies.
class MemoPage : public QObject {
    Q_OBJECT
public:
    // What a load did to the memo.
    enum class Load {
        Kept,   // the text had to stay (the question cancelled, or it could not be written)
        Loaded, // the file's text is in the memo
        Failed, // the file could not be read, or is no text: the memo keeps its text (logged)
    };

    // True when the memo holds edits (modified and not empty): what a close and the recovery
    // copies keep.
    bool memoEdited() const;
    // True when the memo holds text typed that path does not hold (see Memo::holdsUnsavedText).
    bool holdsUnsavedText(const QString& path) const;
    // The text as it is saved (no-break spaces kept).
    QString memoText() const;
    // The memo's file tie: what a write back uses.
    FileText& memoFile();
    // Replaces the text with the file's; the memo is unmodified after. Throws TarvenError, the
    // text then unchanged.
    void loadMemo(const QString& path);
    // Puts a recovered text in the memo as an edit not saved.
    void restoreMemo(const QString& text);

    // Before a click loads next over the memo's text of path: the edits are written back while
    // autosave is ticked, else the user is asked. False when the text must stay.
    bool keepText(const QString& path, bool autosave, const QString& next);
    // Writes the memo back to path by the editor's rule (see session::writeBack), telling
    // what became of it.
    session::WriteBack saveBack(const QString& path);
    // A click's load of path over the memo's text of current (kept first, see keepText).
    Load openFile(const QString& path, const QString& current, bool autosave);

signals:
    // The memo's text changed: typed, pasted, loaded or put back.
    void memoChanged();
    // The memo's text is now what its file holds (a load or a write): its recovery copy goes.
    void memoSaved();
    // A line for the console log.
    void logLine(const QString& line);
    // A failure to show in the bar over the pages, or the one shown to clear.
    void failure(const QString& text);
    void failureCleared();

protected:
    // whose names the memo's text in lines and questions ("the Man memo's text").
    MemoPage(QWidget* page, const QString& whose);
    // Wires the memo's signals to memoChanged and memoSaved; called once the memo is made.
    void watchMemo(Memo* memo);
    void log(const QString& line) { emit logLine(line); }

private:
    // Tells what the session says of a write: the log lines, the failure bar, the recovery copy.
    void tell(const session::WriteBackNews& news);

    QWidget* page_;
    const QString whose_;
    Memo* memo_ = nullptr;
};

} // namespace pages
} // namespace tarven
