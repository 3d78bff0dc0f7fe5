// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QComboBox>

namespace tarven {

// The drive box: the machine's drives, the working directory's drive selected. Choosing an
// entry raises changed(); setting the drive from the program raises nothing.
class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    QString drive() const; // root of the chosen drive
    // Shows the drive that holds a directory, adding it when the list lacks it.
    void showDriveOf(const QString& directory);
    void reloadDrives();

signals:
    void changed();
};

} // namespace tarven
