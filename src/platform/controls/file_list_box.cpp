// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/file_list_box.h"

#include "platform/controls/file_listing.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "session/working_directory.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace tarven {

namespace {

// The exact name of an entry whose name holds bytes that are not UTF-8: the entry shows it
// with those bytes spelt out, and the name goes to every file operation as it is.
constexpr int exactNameRole = Qt::UserRole;

QString nameOf(const QListWidgetItem* item) {
    const QVariant exact = item->data(exactNameRole);
    return exact.isValid() ? exact.toString() : item->text();
}

} // namespace

FileListBox::FileListBox(const QString& mask, QWidget* parent) : QListWidget(parent), mask_(mask) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
#ifndef Q_OS_WIN
    // Not on Windows: a watched directory there cannot be removed or renamed while the editor
    // runs.
    watcher_ = new QFileSystemWatcher(this);
    // A save through a temporary file, a compile writing its report and program: each changes
    // the directory a few times in a row. One look after they settle shows them all.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(100);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, &FileListBox::followDirectory);
#endif
}

void FileListBox::setDirectory(const QString& directory) {
    if (!directory_.isNull() && paths::sameFileName(directory_, directory))
        return;
    if (watcher_ && !watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    directory_ = directory;
    if (watcher_ && !directory_.isEmpty()) {
        if (names::holdsRawBytes(directory_)) {
            // Qt names a directory to the system in UTF-8, which a name with other bytes is
            // not: such a one is watched as the current directory, entered by its bytes (the
            // system's watch holds the folder, not its name).
            if (names::setCurrent(directory_))
                watcher_->addPath(QStringLiteral("."));
        } else {
            watcher_->addPath(directory_);
        }
    }
    readAnew();
}

void FileListBox::setMask(const QString& mask) {
    if (mask == mask_)
        return;
    mask_ = mask;
    readAnew();
}

void FileListBox::readAnew() {
    // Reading a list makes its directory the process's current one, as the working directory
    // always is the directory the lists show.
    names::setCurrent(directory_);
    const QStringList names = listing::listFiles(directory_, mask_);
    setUpdatesEnabled(false);
    clear();
    addNames(names);
    setCurrentRow(-1);
    clearSelection();
    setUpdatesEnabled(true);
    nameAtLastChange_.clear();
    emit changed();
}

void FileListBox::followDirectory() {
    const QStringList names = listing::listFiles(directory_, mask_);
    QStringList shown;
    shown.reserve(count());
    for (int i = 0; i < count(); ++i)
        shown << nameOf(item(i));
    const session::FollowedList followed = session::followDirectory(
        shown, names, currentItem() ? nameOf(currentItem()) : QString(), selectedName());
    if (!followed.changed)
        return;
    const int scrolled = verticalScrollBar()->value();
    {
        // Nothing of this is the user's doing: no signal of the list or its selection.
        const QSignalBlocker blockList(this);
        const QSignalBlocker blockSelection(selectionModel());
        setUpdatesEnabled(false);
        clear();
        addNames(names);
        setCurrentRow(-1);
        clearSelection();
        if (followed.currentRow >= 0)
            setCurrentRow(followed.currentRow, QItemSelectionModel::NoUpdate);
        if (followed.selectedRow >= 0)
            item(followed.selectedRow)->setSelected(true);
        verticalScrollBar()->setValue(scrolled);
        setUpdatesEnabled(true);
    }
    viewport()->update();
}

void FileListBox::addNames(const QStringList& names) {
    const QStringList shown = session::shownNames(names);
    bool exact = true;
    for (qsizetype i = 0; exact && i < names.size(); ++i)
        exact = shown[i].size() == names[i].size();
    // One insertion for all: a list of thousands of names costs one layout.
    addItems(shown);
    if (exact)
        return;
    const int first = count() - int(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names::holdsRawBytes(names[i]))
            item(first + int(i))->setData(exactNameRole, names[i]);
}

QString FileListBox::selectedName() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : nameOf(items.first());
}

QString FileListBox::FileName() const {
    return paths::joinSelected(directory_, selectedName());
}

void FileListBox::raiseClick() {
    emit clicked();
    const QString now = selectedName();
    if (now != nameAtLastChange_) {
        nameAtLastChange_ = now;
        emit changed();
    }
}

void FileListBox::selectRow(int row) {
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept(); // a right click leaves the selection alone
        return;
    }
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item)
        return;
    selectRow(row(item));
    emit pressed();
    raiseClick();
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item)
        return;
    if (!item->isSelected()) {
        selectRow(row(item));
        raiseClick();
    }
    emit doubleClicked();
}

void FileListBox::mouseMoveEvent(QMouseEvent* event) {
    // No drag selection: the selection follows clicks and keys only.
    event->accept();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    // Enter on the selected entry is its double click, as the directory list takes it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (currentItem() && currentItem()->isSelected())
            emit doubleClicked();
        event->accept();
        return;
    }
    const int before = currentRow();
    const bool hadSelection = !selectedItems().isEmpty();
    QListWidget::keyPressEvent(event);
    const int after = currentRow();
    if (after >= 0 && (after != before || !hadSelection)) {
        selectRow(after);
        raiseClick();
    }
}

void FileListBox::contextMenuEvent(QContextMenuEvent* event) {
    if (popup_)
        popup_->popup(event->globalPos());
    event->accept();
}

} // namespace tarven
