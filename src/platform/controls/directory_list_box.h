// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "session/working_directory.h"

#include <QListWidget>

namespace tarven {

class FileListBox;

// The directory list: from the top, the root of the current drive, each directory on the way
// down, the current directory (highlighted) and its sub-directories. A single click or a move
// with the keyboard only highlights a line; a double click or Enter opens it.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The working directory in its native form ("/" or "d:\" at a root).
    QString directory() const { return where_.directory(); }
    void setFileList(FileListBox* list) { fileList_ = list; }

    // Opens a directory: makes it the process's current directory and the list's own, points
    // the linked file list at it and raises changed(). Nothing happens for the current
    // directory; a directory that cannot be entered leaves the old one in force.
    void openDirectory(const QString& target);
    // Gives the list a drive: opens the directory last used on it, or its root.
    void setDrive(const QString& driveRoot);
    // Takes the process's current directory without raising an event (at start).
    void takeCurrentDirectory();

    // The full path that line `row` stands for.
    QString pathOfRow(int row) const;

signals:
    void changed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildLines();

    // What is entered and which lines show: the session's rules.
    session::WorkingDirectory where_;
    FileListBox* fileList_ = nullptr;
};

} // namespace tarven
