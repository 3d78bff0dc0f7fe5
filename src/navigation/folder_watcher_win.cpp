// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/folder_watcher.h"

#include <QFileSystemWatcher>
#include <QSet>

namespace tarven::navigation {

struct FolderWatcher::State {
    QFileSystemWatcher* watcher = nullptr;
};

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {
    state_->watcher = new QFileSystemWatcher(this);
    connect(state_->watcher, &QFileSystemWatcher::fileChanged, this, &FolderWatcher::fileChanged);
    connect(state_->watcher, &QFileSystemWatcher::directoryChanged, this,
            &FolderWatcher::folderChanged);
}

FolderWatcher::~FolderWatcher() = default;

FolderWatcher::Refused FolderWatcher::watch(const QStringList& folders, const QStringList& files) {
    const QStringList watchedList = watched();
    const QSet<QString> already(watchedList.begin(), watchedList.end());
    QStringList fresh;
    for (const QString& path : files + folders)
        if (!already.contains(path))
            fresh << path;
    Refused refused;
    if (!fresh.isEmpty()) {
        const QStringList failed = state_->watcher->addPaths(fresh);
        for (const QString& path : failed)
            if (folders.contains(path))
                refused.folders << path;
        if (!refused.folders.isEmpty())
            refused.reason = QStringLiteral("the system refused to watch them");
    }
    return refused;
}

void FolderWatcher::follow(const QString& file) {
    // A file replaced by a rename is no longer the one watched.
    if (!state_->watcher->files().contains(file))
        state_->watcher->addPath(file);
}

void FolderWatcher::forget(const QString& folder) {
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList paths;
    for (const QString& path : watched())
        if (path == folder || path.startsWith(inside))
            paths << path;
    if (!paths.isEmpty())
        state_->watcher->removePaths(paths);
}

void FolderWatcher::clear() {
    const QStringList paths = watched();
    if (!paths.isEmpty())
        state_->watcher->removePaths(paths);
}

QStringList FolderWatcher::watched() const {
    return state_->watcher->files() + state_->watcher->directories();
}

} // namespace tarven::navigation
