// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The working directory and what the lists show of it: the directory list's lines, the names a
// file list shows, and what a list keeps when the directory changes on disk. The lists show
// what these answer; the folder is entered and read here.
namespace tarven::session {

// One line of the directory list.
struct DirectoryLine {
    QString path;      // the directory the line opens, in its native form
    QString label;     // two spaces a level, then the name as the user reads it
    bool open = false; // on the way from the root down to the working directory
    bool operator==(const DirectoryLine&) const = default;
};

// The directories from the root down to directory (native forms, the root first). A name that
// is not UTF-8 cannot be climbed by QDir (it looks each parent up by a name it makes of it):
// its chain is the path's own parts.
QStringList directoryChain(const QString& directory);
// The directory list's lines for directory: its chain, then its sub-directories (exact names).
QList<DirectoryLine> directoryLines(const QString& directory, const QStringList& subdirectories);

// The working directory: the process's current directory, which the lists always show.
class WorkingDirectory {
public:
    // In its native form ("/" or "d:\" at a root); empty before the first is taken.
    const QString& directory() const { return directory_; }

    // Takes the process's current directory. A directory removed meanwhile has no path any
    // more: taking that empty path made the lines climb "../.." to the system's limit and
    // emptied the caption; the one shown stays, as for any directory that cannot be entered.
    void takeCurrent();
    // Whether opening target changes anything (it is not the working directory already).
    bool changesTo(const QString& target) const;
    // Enters target (the process's current directory, then takeCurrent): false when it cannot
    // be entered, and the old one stays in force.
    bool enter(const QString& target);
    // The directory a choice of drive opens: the one last used on it, or its root; empty when
    // nothing changes (the drive is the working directory's, or cannot be entered).
    QString directoryForDrive(const QString& driveRoot) const;

    // The directory list's lines for the working directory (its sub-directories read now).
    QList<DirectoryLine> lines() const;

private:
    QString directory_;
};

// The names a file list shows for exact names (listing::listFiles), one each in the same
// order: a name with bytes that are not UTF-8 shows them spelt out (names::shown).
QStringList shownNames(const QStringList& names);

// What a file list does when its directory changed on disk (a save through a temporary file, a
// compile's output, another program): nothing when the names are the ones shown; otherwise it
// shows the new names, the user's entry still current and selected where it still is (-1 when
// gone), and nothing of it raises an event (the events stay the user's).
struct FollowedList {
    bool changed = false;
    int currentRow = -1;
    int selectedRow = -1;
};
FollowedList followDirectory(const QStringList& shown, const QStringList& now,
                             const QString& current, const QString& selected);

} // namespace tarven::session
