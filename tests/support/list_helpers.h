// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user sees of a file list: its entries and the selected ones.
#include <QListWidget>
#include <QStringList>

namespace tarven::test {

inline QStringList entries(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

inline QStringList selectedEntries(const QListWidget* list) {
    QStringList names;
    for (const QListWidgetItem* item : list->selectedItems())
        names << item->text();
    return names;
}

} // namespace tarven::test
