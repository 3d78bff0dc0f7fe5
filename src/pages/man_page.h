// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/memo_page.h"

class QCheckBox;
class QFrame;
class QPushButton;
class QWidget;

namespace tarven {
class DirectoryListBox;
class DriveComboBox;
class EditBox;
class FilterComboBox;

namespace pages {

// The "&Man" page: left, the panel `Panel7` with the block `Panel8` (the drive box `drive`, the
// tick "autosave edit" `auto_`, "Save Man -->" `salvaman`, "Create New" `create_new`, the name
// field `newqc`, the All list's filter `FilterComboBox1`) over the directory list `dir`; right,
// the memo `test` that edits a file of the All list. It lives on the window's "ManPage" tab.
// The drive box moves the directory list; the working directory is the directory list's.
class ManPage : public MemoPage {
    Q_OBJECT
public:
    // Makes every control with its final parent, texts and state; the layout and fonts come
    // with layOut.
    explicit ManPage(QWidget* page);
    // The layout and fonts, made when the page first shows (a font's first use costs its load).
    void layOut();

    // The working directory, in its native form.
    QString directory() const;
    // Takes the process's current directory without raising an event (at start).
    void takeCurrentDirectory();
    // "autosave edit": the main switch of every write a switch or a click does on its own.
    bool autosave() const;
    void setAutosave(bool on);
    // The mask the All list's filter shows.
    QString mask() const;
    // The name typed for a new file (the popup's "create new" takes it too).
    QString typedName() const;

    // "Save Man -->": the memo written back to manPath, the file it was loaded from (nothing
    // without one).
    void salvamanClick(const QString& manPath);
    // "Create New" (or the QC list's "create new"): the QuakeC file typed, with its banner, in
    // the working directory. Throws TarvenError for an empty name, a name the file system
    // refuses or one already taken; nothing is created then.
    void create_newClick(const QString& typed);

signals:
    // The user entered another directory (the list, or the drive box); the drive box shows its
    // drive already.
    void directoryChanged(const QString& directory);
    // The user chose a mask for the All list.
    void maskChosen(const QString& mask);
    // "Save Man -->".
    void saveClicked();
    // "Create New", with the name typed in the field.
    void createNewClicked(const QString& typed);

private:
    void driveChange();
    void dirChange();

    QWidget* page_ = nullptr;
    QFrame* Panel7 = nullptr;
    QFrame* Panel8 = nullptr;
    DriveComboBox* drive = nullptr;
    QCheckBox* auto_ = nullptr;
    QPushButton* salvaman = nullptr;
    QPushButton* create_new = nullptr;
    EditBox* newqc = nullptr;
    FilterComboBox* FilterComboBox1 = nullptr;
    DirectoryListBox* dir = nullptr;
    Memo* test = nullptr;
};

} // namespace pages
} // namespace tarven
