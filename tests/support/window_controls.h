// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls as a tool outside the program reaches them: by their design names
// (`objectName`), not through the window's own members. `ui(window).qcedit` is the code editor.
// Each call looks the names up anew, so a control a page makes when it first shows (or the
// message bar, made with the first failure) is found once it exists, and null before.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include "platform/controls/definition_box.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"

namespace tarven::test {

class Controls {
    // One walk of the window's objects; the first of a name wins, as with findChild.
    static QHash<QString, QObject*> byName(const QObject& window) {
        QHash<QString, QObject*> found;
        const QList<QObject*> all = window.findChildren<QObject*>();
        for (QObject* object : all)
            if (!object->objectName().isEmpty() && !found.contains(object->objectName()))
                found.insert(object->objectName(), object);
        return found;
    }
    const QHash<QString, QObject*> named_;
    template <class T> T* find(const char* name) const {
        return dynamic_cast<T*>(named_.value(QLatin1String(name)));
    }

public:
    explicit Controls(const QObject& window) : named_(byName(window)) {}

    QFrame* const Panel1 = find<QFrame>("Panel1");
    Notebook* const TabbedNotebook1 = find<Notebook>("TabbedNotebook1");
    FileListBox* const qclista = find<FileListBox>("qclista");
    FileListBox* const listado = find<FileListBox>("listado");
    QFrame* const Panel2 = find<QFrame>("Panel2");
    QFrame* const HeaderControl1 = find<QFrame>("HeaderControl1");
    QPushButton* const qccarranca = find<QPushButton>("qccarranca");
    Notebook* const Manager = find<Notebook>("Manager");
    QFrame* const Panel7 = find<QFrame>("Panel7");
    QFrame* const Panel8 = find<QFrame>("Panel8");
    DriveComboBox* const drive = find<DriveComboBox>("drive");
    QCheckBox* const auto_ = find<QCheckBox>("auto");
    QPushButton* const salvaman = find<QPushButton>("salvaman");
    QPushButton* const create_new = find<QPushButton>("create_new");
    EditBox* const newqc = find<EditBox>("newqc");
    FilterComboBox* const FilterComboBox1 = find<FilterComboBox>("FilterComboBox1");
    DirectoryListBox* const dir = find<DirectoryListBox>("dir");
    Memo* const test = find<Memo>("test");
    QFrame* const HeaderControl2 = find<QFrame>("HeaderControl2");
    EditBox* const findedit = find<EditBox>("findedit");
    DefinitionBox* const com = find<DefinitionBox>("com");
    ScintillaEdit* const qcedit = find<ScintillaEdit>("qcedit");
    QFrame* const Panel9 = find<QFrame>("Panel9");
    QStatusBar* const editbar = find<QStatusBar>("editbar");
    QFrame* const Panel11 = find<QFrame>("Panel11");
    EditBox* const num = find<EditBox>("num");
    QPushButton* const syntaxcolor = find<QPushButton>("syntaxcolor");
    QPushButton* const refresh = find<QPushButton>("refresh");
    QPushButton* const Button7 = find<QPushButton>("Button7");
    QLabel* const Label1 = find<QLabel>("Label1");
    EditBox* const uptext = find<EditBox>("uptext");
    QLabel* const Label4 = find<QLabel>("Label4");
    EditBox* const commander = find<EditBox>("commander");
    ScintillaEdit* const veer = find<ScintillaEdit>("veer");
    QFrame* const Panel4 = find<QFrame>("Panel4");
    QFrame* const Panel10 = find<QFrame>("Panel10");
    QPushButton* const salvaxss = find<QPushButton>("salvaxss");
    EditBox* const xxtfile = find<EditBox>("xxtfile");
    FileListBox* const xxtfilebox = find<FileListBox>("xxtfilebox");
    Memo* const xxtcode = find<Memo>("xxtcode");
    QFrame* const Panel3 = find<QFrame>("Panel3");
    EditBox* const cmd = find<EditBox>("cmd");
    QPushButton* const help = find<QPushButton>("help");
    QLabel* const resultline = find<QLabel>("resultline");
    QListWidget* const resultlist = find<QListWidget>("resultlist");
    QMenu* const PopupMenu1 = find<QMenu>("PopupMenu1");
    QAction* const openwithnotepad1 = find<QAction>("openwithnotepad1");
    QAction* const donewqc = find<QAction>("donewqc");
    QAction* const deleteme = find<QAction>("deleteme");
    QMenu* const PopupMenu2 = find<QMenu>("PopupMenu2");
    QAction* const shellopen1 = find<QAction>("shellopen1");
    QAction* const ExploreFolder1 = find<QAction>("ExploreFolder1");
    MessageBar* const messagebar = find<MessageBar>("messagebar");
    QLabel* const compilestatus = find<QLabel>("compilestatus");
    QPushButton* const resultaction = find<QPushButton>("resultaction");
};

inline Controls ui(const QObject& window) {
    return Controls(window);
}
inline Controls ui(const QObject* window) {
    return Controls(*window);
}
// Fixtures and smart pointers that hand out the window through operator->.
template <class Holder>
requires requires(Holder& h) {
    h.operator->();
}
Controls ui(Holder& holder) {
    return Controls(*holder.operator->());
}

} // namespace tarven::test

// Tests and benchmarks name the window's controls as `ui(window).name` wherever they stand.
using tarven::test::ui;
