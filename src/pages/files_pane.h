// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QStringList>

class QAction;
class QFrame;
class QMenu;
class QWidget;

namespace tarven {
class FileListBox;
class Notebook;

namespace pages {

// The left pane: the frame "Panel1" holding the notebook "TabbedNotebook1" with the QuakeC files
// of the working directory ("&QC", the list `qclista`) and all its files ("&All", `listado`),
// and the lists' popup menus: "PopupMenu1" on the QC list (open with the editor program, create
// new, delete) and "PopupMenu2" on the All list (shell open, explore the folder). The pane tells
// what the user did with an entry; what follows is the window's.
class FilesPane : public QObject {
    Q_OBJECT
public:
    // Builds the pane under parent, its final parent (a widget given a parent later takes the
    // window's font again, pushed through every child). The popup menus belong to parent's
    // window, as every other menu of the window does.
    explicit FilesPane(QWidget* parent);

    // The frame to lay out beside the pages.
    QWidget* widget() const;

    // Both lists show directory (a directory they show already is not read again).
    void setDirectory(const QString& directory);
    // The All list shows the files matching mask (its filter box's choice).
    void setAllMask(const QString& mask);
    // Reads both lists anew, whatever changed on disk, the All list ending under allMask.
    void rereadLists(const QString& allMask);

    // The entries as the lists show them (a name with bytes that are not UTF-8 spelt out).
    QStringList qcEntries() const;
    QStringList allEntries() const;
    // The selected entry's path, as file operations take it; empty when none is selected.
    QString qcFile() const;
    QString allFile() const;
    // Selects the QC list's entry of that name (as shown), as a click does not: no intent
    // follows. False when the list has no such entry.
    bool selectQcEntry(const QString& shownName);

    // Alt+letter: shows the notebook's page with that accelerator and focuses its tab row
    // (only when execute). False when no page has it.
    bool accelerator(QChar letter, bool execute);

signals:
    // A click or an arrow key on an entry of the QC list: show this file.
    void previewRequested(const QString& path);
    // A double click or Enter on an entry of the QC list: edit this file (empty when none is
    // selected).
    void openRequested(const QString& path);
    // A click or an arrow key on the All list: show this file of the All list (empty when none
    // is selected).
    void allFileRequested(const QString& path);
    // The popup menus' items, with the entry they act on (empty when none is selected).
    void openWithEditorRequested(const QString& path);
    void createNewRequested();
    // The QC list's selected entry is to go (the window asks first, then reads qcFile()).
    void deleteRequested();
    void shellOpenRequested(const QString& path);
    void exploreFolderRequested(const QString& path);

private:
    void buildPopupMenus(QWidget* owner);
    void qclistaClick();
    void qclistaDblClick();
    void listadoClick();
    void openwithnotepad1Click();
    void shellopen1Click();
    void ExploreFolder1Click();

    QFrame* Panel1 = nullptr;
    Notebook* TabbedNotebook1 = nullptr;
    FileListBox* qclista = nullptr;
    FileListBox* listado = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* openwithnotepad1 = nullptr;
    QAction* donewqc = nullptr;
    QAction* deleteme = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* shellopen1 = nullptr;
    QAction* ExploreFolder1 = nullptr;
};

} // namespace pages
} // namespace tarven
