// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarven::navigation {

// Follows what changes in a mod's folders: a file written, made, removed or renamed in one, a
// subfolder made or removed, a folder itself gone. On Linux one watch a folder stands for
// all its files (inotify), so a mod of 60,000 files takes a watch for each of its folders
// only, out of the user's limit that every program shares; on Windows the files are watched
// too (a folder's own watch there tells of names only). Lives on the thread that makes it.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // What watch() could not follow, and why (the reason of the first refusal).
    struct Refused {
        QStringList folders;
        QString reason;
    };
    // Watches folders, and on Windows the files given (elsewhere their folders stand for
    // them); what is watched already stays as it is.
    Refused watch(const QStringList& folders, const QStringList& files);
    // A file that took the place of another (a save through a rename) is followed again.
    void follow(const QString& file);
    // Stops watching a folder, what is below it and its files.
    void forget(const QString& folder);
    void clear();
    // The folders (and on Windows the files) watched.
    QStringList watched() const;

signals:
    // A file in a watched folder (or a watched file) was written, made, removed or renamed.
    void fileChanged(const QString& path);
    // A watched folder's subfolders changed, or the folder itself is gone, or changes were
    // lost (the system's queue overflowed): its files must be compared with the disk.
    void folderChanged(const QString& folder);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarven::navigation
