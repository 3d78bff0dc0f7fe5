// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/directory_list_box.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/file_listing.h"
#include "platform/drives/drives.h"
#include "platform/file_names.h"
#include "platform/paths.h"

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
    const QString current = names::currentPath();
    // A working directory removed meanwhile has no path any more: taking that empty path made
    // the lines climb "../.." to the system's limit and emptied the caption. The one shown
    // stays, as for any directory that cannot be entered.
    if (current.isEmpty() && !directory_.isEmpty()) {
        rebuildLines();
        return;
    }
    directory_ = paths::nativeDirectory(current);
    drives::rememberDirectory(directory_);
    rebuildLines();
}

void DirectoryListBox::openDirectory(const QString& target) {
    if (paths::sameFileName(paths::nativeDirectory(target), directory_))
        return;
    // The lines, the linked list and the lists that follow the change read the new directory
    // once, and the drive questions ask the system once.
    const listing::SharedReading oneReading;
    const drives::SharedVolumes oneQuery;
    // A directory that cannot be entered keeps the old one, without a message.
    names::setCurrent(target);
    takeCurrentDirectory();
    if (fileList_)
        fileList_->setDirectory(directory_);
    emit changed();
}

void DirectoryListBox::setDrive(const QString& driveRoot) {
    const drives::SharedVolumes oneQuery;
    if (paths::sameFileName(drives::driveOf(directory_), driveRoot))
        return;
    const QString target = drives::lastDirectoryOn(driveRoot);
    if (!QDir(target).isReadable())
        return; // a drive that cannot be entered changes nothing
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

    // The chain from the root down to the current directory.
    QStringList chain;
    if (names::holdsRawBytes(directory_)) {
        // A name that is not UTF-8 is one QDir cannot climb from (it looks each parent up by
        // a name it makes of it): the chain is the path's own parts.
        QString path = QDir::cleanPath(QDir::fromNativeSeparators(directory_));
        chain.prepend(paths::nativeDirectory(path));
        for (qsizetype cut = path.lastIndexOf(u'/'); cut >= 0; cut = path.lastIndexOf(u'/')) {
            path = cut == 0 ? QStringLiteral("/") : path.left(cut);
            if (chain.first() == paths::nativeDirectory(path))
                break;
            chain.prepend(paths::nativeDirectory(path));
        }
    } else {
        QDir walk(directory_);
        chain.prepend(paths::nativeDirectory(walk.absolutePath()));
        while (walk.cdUp())
            chain.prepend(paths::nativeDirectory(walk.absolutePath()));
    }

    setUpdatesEnabled(false);
    clear();
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = names::shown(depth == 0 ? path : paths::fileNamePart(path));
        auto* line =
            new QListWidgetItem(openIcon, QString(qsizetype(depth) * 2, u' ') + name, this);
        line->setData(PathRole, path);
        ++depth;
    }
    const int currentRowIndex = count() - 1;
    for (const QString& sub : listing::listSubdirectories(directory_)) {
        // A name with bytes that are not UTF-8 reads as the file lists show one.
        auto* line = new QListWidgetItem(
            closedIcon, QString(qsizetype(depth) * 2, u' ') + names::shown(sub), this);
        line->setData(PathRole, paths::joinSelected(directory_, sub));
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
