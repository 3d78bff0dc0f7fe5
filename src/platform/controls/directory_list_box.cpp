// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/directory_list_box.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/file_listing.h"
#include "platform/drives/drives.h"
#include "session/working_directory.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace tarven {

namespace {
constexpr int PathRole = Qt::UserRole + 1;
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

void DirectoryListBox::takeCurrentDirectory() {
    where_.takeCurrent();
    rebuildLines();
}

void DirectoryListBox::openDirectory(const QString& target) {
    if (!where_.changesTo(target))
        return;
    // The lines, the linked list and the lists that follow the change read the new directory
    // once, and the drive questions ask the system once.
    const listing::SharedReading oneReading;
    const drives::SharedVolumes oneQuery;
    where_.enter(target);
    rebuildLines();
    if (fileList_)
        fileList_->setDirectory(where_.directory());
    emit changed();
}

void DirectoryListBox::setDrive(const QString& driveRoot) {
    const drives::SharedVolumes oneQuery;
    const QString target = where_.directoryForDrive(driveRoot);
    if (!target.isEmpty())
        openDirectory(target);
}

QString DirectoryListBox::pathOfRow(int row) const {
    const QListWidgetItem* line = item(row);
    return line ? line->data(PathRole).toString() : QString();
}

void DirectoryListBox::rebuildLines() {
    QStyle* style = QApplication::style();
    const QIcon openIcon = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style->standardIcon(QStyle::SP_DirClosedIcon);
    setUpdatesEnabled(false);
    clear();
    int currentRowIndex = -1;
    for (const session::DirectoryLine& shown : where_.lines()) {
        auto* line = new QListWidgetItem(shown.open ? openIcon : closedIcon, shown.label, this);
        line->setData(PathRole, shown.path);
        if (shown.open)
            ++currentRowIndex;
    }
    setCurrentRow(currentRowIndex);
    setUpdatesEnabled(true);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidgetItem* line = itemAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !line)
        return;
    openDirectory(line->data(PathRole).toString());
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openDirectory(currentItem()->data(PathRole).toString());
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tarven
