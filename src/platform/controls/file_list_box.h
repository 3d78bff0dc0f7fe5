// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QListWidget>

class QFileSystemWatcher;
class QMenu;
class QTimer;

namespace tarven {

// A list of the files of one directory that match a mask.
//
// Events, as the program relies on them:
// - a click on an entry, or a move of the selection with the keyboard, selects it and raises
//   clicked(); when the selected entry then differs from the one selected at the last
//   changed(), changed() follows at once;
// - a double click raises the events of its first click, then doubleClicked(); Enter on the
//   selected entry raises doubleClicked() alone;
// - reading the list anew (new directory, new mask, or readAnew()) leaves nothing selected and
//   raises changed();
// - a right click opens the popup menu without touching the selection;
// - files that the editor or other programs create or remove in the directory appear and go
//   on their own: the entry the user had selected stays selected, and no event is raised (the
//   events above stay the user's).
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(const QString& mask, QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    // Points the list at a directory: read anew only when it differs from the present one.
    void setDirectory(const QString& directory);
    QString mask() const { return mask_; }
    // Stores the mask and reads the list anew, only when it differs from the present one.
    void setMask(const QString& mask);
    // Reads the directory again.
    void readAnew();

    // The selected entry's full path, empty when nothing is selected. Its name is the file's
    // exact name (see names::fromSystem), which the entry may show otherwise.
    QString FileName() const;
    QString selectedName() const;
    void setPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* popupMenu() const { return popup_; }

signals:
    // A left press on an entry, once it is selected and before its click: the start of a click
    // or of a double click.
    void pressed();
    void clicked();
    void changed();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void raiseClick();
    // Adds entries for exact names, each showing its name as the user reads it.
    void addNames(const QStringList& names);
    // Shows the directory's files as they are now, keeping the selection; raises nothing.
    void followDirectory();
    void selectRow(int row);

    QString directory_;
    QString mask_;
    QString nameAtLastChange_;
    QMenu* popup_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
};

} // namespace tarven
