// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery copies of the window's unsaved texts: written a few seconds after an edit (and
// after each save, when the saved text's copy goes), on one thread of their own; offered, one
// question each, at the next start and when a file with a left-over copy is opened again.
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <memory>

#include "session/closing.h"

class QTimer;

namespace tarven::workspace {
enum class RecoveryKind;
class RecoverySession;
struct RecoveredText;
} // namespace tarven::workspace

namespace tarven::app {

// The user's answer to the question about a left-over copy.
enum class RecoveryAnswer { Restore, Discard, NotNow };

// What the keeper asks of the window: the texts it holds, where they are, and the restore of a
// copy the user took.
class RecoveryHost {
public:
    virtual ~RecoveryHost() = default;
    // The texts a copy can be made of (the editor's, the Man memo's, the snippet memo's), each
    // with its file and whether it is unsaved.
    virtual QList<session::HeldText> heldTexts() const = 0;
    // The text of one of them now ('\n' line breaks).
    virtual QString heldTextOf(session::HeldKind kind) const = 0;
    virtual QString workingDirectory() const = 0;
    virtual void log(const QString& line) = 0;
    // False while no question may be asked (the window is not shown, or is ending).
    virtual bool mayAsk() const = 0;
    // The question about a left-over copy; description says what it holds against its file.
    virtual RecoveryAnswer askAboutCopy(const QString& description) = 0;
    // Puts the copy's text in its control as an unsaved edit: the editor's tied to its file
    // when fileRead (that file switched to first), to none otherwise; a memo's tied to its
    // file. False when it could not be put there (the switch was refused).
    virtual bool restoreCopy(const workspace::RecoveredText& copy, bool fileRead) = 0;
};

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    explicit RecoveryKeeper(RecoveryHost& host, QObject* parent = nullptr);
    // Waits for the copies asked for before the session that writes them ends.
    ~RecoveryKeeper() override;

    // A text was edited: its copy is kept once the delay has passed (one timer for all edits).
    void edited();
    // Takes each unsaved text now and has its copy written, and the copies of the texts saved
    // since removed, on the pool (in the order asked, off this thread).
    void keepCopies();
    void setDelay(int ms);
    // The program ends next without a save: the copies outlive the run, every one asked for is
    // on disk when this returns.
    void keepCopiesOnExit();

    // Offers, one question each, the unsaved texts that runs which have ended left (at start).
    void offerLeftOver();
    // Offers the left-over text of the file just opened into the editor or a memo (kind), when
    // there is one.
    void offerLeftOverOf(workspace::RecoveryKind kind, const QString& path);

    workspace::RecoverySession& session() const { return *session_; }
    // The one thread that writes and removes this run's copies.
    QThreadPool& pool() { return pool_; }

private:
    bool offer(const workspace::RecoveredText& copy);

    RecoveryHost& host_;
    std::unique_ptr<workspace::RecoverySession> session_;
    // After session_: it ends (waiting for the copies asked for) before the session does.
    QThreadPool pool_;
    // The kinds whose copy is written or asked for: only those have a copy to remove.
    QSet<int> held_;
    QTimer* timer_ = nullptr;
    QString failure_;
    bool offering_ = false;
};

} // namespace tarven::app
