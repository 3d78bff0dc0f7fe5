// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class QLockFile;

// Recovery copies: a few seconds after an edit, each unsaved text is written to the user's
// private store (see text::writePrivateFile), so that a crash, a kill or a power cut loses at
// most those seconds. A copy is removed once its text is saved, and offered at the next start
// (never applied without the user's answer).
namespace tarven::workspace {

// Which of the program's texts a copy holds.
enum class RecoveryKind { Editor, ManMemo, SnippetMemo };

// A copy as read back from the store.
struct RecoveredText {
    QString copyPath; // the copy in the store
    RecoveryKind kind = RecoveryKind::Editor;
    QString filePath;  // the file the text was edited from; empty for a text without one
    QString directory; // the working directory then
    QDateTime written; // when the copy was written (UTC)
    QString text;      // '\n' line breaks
};

// The copies of one run of the program. While it lives the session holds a lock beside its
// copies, so another program running at the same time never offers them as left over.
//
// keep() and drop() may run on a worker (the window writes its copies there, in the order it
// asks for them) while the window's thread asks what is held: what the session holds is
// guarded. The session must outlive the work that keeps its copies.
class RecoverySession {
public:
    RecoverySession();
    // The session's copies are removed unless keepOnExit was set (an end by a signal, whose
    // unsaved texts must outlive it); a crash or a kill leaves them all.
    ~RecoverySession();
    RecoverySession(const RecoverySession&) = delete;
    RecoverySession& operator=(const RecoverySession&) = delete;

    // Writes (or replaces) the session's copy of kind. Throws TarvenError with the reason.
    void keep(RecoveryKind kind, const QString& filePath, const QString& directory,
              const QString& text);
    // Removes the session's copy of kind; nothing when there is none.
    void drop(RecoveryKind kind);
    bool holds(RecoveryKind kind) const;
    QString copyPathOf(RecoveryKind kind) const;
    void setKeepOnExit(bool keep);

    // The copies that sessions no longer running left in the store, newest first; only files
    // of this user closed to every other user (the others are named in *refused, with why).
    // With filePath given, only the copies of kind made for that file.
    QList<RecoveredText> leftOver(QStringList* refused = nullptr) const;
    QList<RecoveredText> leftOverFor(RecoveryKind kind, const QString& filePath) const;

    // Removes a left-over copy (once restored or discarded).
    static void remove(const RecoveredText& copy);

private:
    QList<RecoveredText> find(const QString& namePart, QStringList* refused) const;
    void lockBeside(const QString& copyPath);

    QString id_;
    mutable QMutex mutex_;                             // guards what follows
    QHash<int, QString> kept_;                         // kind -> copy path
    QHash<QString, std::shared_ptr<QLockFile>> locks_; // directory -> lock
    bool keepOnExit_ = false;
};

// The bytes of a copy and back (for the store, and for tests that plant one).
QByteArray recoveryBytes(const RecoveredText& copy);
// Throws TarvenError when the bytes are no recovery copy.
RecoveredText parseRecoveryBytes(const QByteArray& bytes);

// What restoring the copy would do, for the question that offers it: the text's file and
// time, its size, and how it differs from what the file holds now (fileText, or none when the
// file is gone).
QString describeRecovery(const RecoveredText& copy, const QString* fileText);

} // namespace tarven::workspace
