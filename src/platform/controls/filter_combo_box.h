// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QComboBox>

namespace tarven {

class FileListBox;

struct FilterEntry {
    QString name;
    QString mask;
};

// "Name|mask|Name|mask": names and masks alternate, separated by "|".
QList<FilterEntry> parseFilter(const QString& filter);

// A drop-down list of named masks, without typing. Choosing an entry sets the mask of the
// linked file list.
class FilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget* parent = nullptr);

    void setFilter(const QString& filter);
    QString filter() const { return filter_; }
    void setFileList(FileListBox* list) { fileList_ = list; }
    QString mask() const;

private:
    QString filter_;
    FileListBox* fileList_ = nullptr;
};

} // namespace tarven
