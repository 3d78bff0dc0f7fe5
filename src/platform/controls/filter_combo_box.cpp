// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/filter_combo_box.h"

#include "platform/controls/file_list_box.h"

#include <QSignalBlocker>

namespace tarven {

QList<FilterEntry> parseFilter(const QString& filter) {
    QList<FilterEntry> entries;
    const QStringList parts = filter.split(u'|');
    // A last part without a partner is dropped: "A|*.a|B" gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts.at(i), parts.at(i + 1)});
    return entries;
}

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int) {
        if (fileList_)
            fileList_->setMask(mask());
    });
}

void FilterComboBox::setFilter(const QString& filter) {
    // Refilling raises no index signals, and the linked list keeps its present mask until the user
    // chooses.
    const QSignalBlocker block(this);
    filter_ = filter;
    clear();
    for (const FilterEntry& entry : parseFilter(filter))
        addItem(entry.name, entry.mask);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString FilterComboBox::mask() const {
    return currentData().toString();
}

} // namespace tarven
