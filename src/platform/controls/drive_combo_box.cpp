// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/drive_combo_box.h"

#include "platform/drives/drives.h"

#include <QSignalBlocker>

namespace tarven {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    reloadDrives();
    connect(this, &QComboBox::activated, this, [this](int) { emit changed(); });
}

void DriveComboBox::reloadDrives() {
    const QSignalBlocker block(this);
    // Read before clear(), which empties the current data.
    const QString chosen = drive();
    clear();
    for (const drives::Drive& d : drives::availableDrives())
        addItem(d.label, d.root);
    // If the chosen drive is gone, the first entry added stays current.
    const int at = findData(chosen);
    if (at >= 0)
        setCurrentIndex(at);
}

QString DriveComboBox::drive() const {
    return currentData().toString();
}

void DriveComboBox::showDriveOf(const QString& directory) {
    const QSignalBlocker block(this);
    const QString root = drives::driveOf(directory);
    int at = findData(root);
    // A root missing from the list serves as its own label.
    if (at < 0) {
        addItem(root, root);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

} // namespace tarven
