// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/folder_watcher.h"

#include "platform/file_names.h"

#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace tarven::navigation {

struct FolderWatcher::State {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QHash<int, QString> folderOf;
    QHash<QString, int> watchOf;
};

namespace {

// What is read from a folder's watch: writes (at their close, and as they happen, as a file's
// own watch sees them), a touch, names made, removed and moved, and the folder's own end.
constexpr uint32_t events = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                            IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                            IN_ONLYDIR;

QString reasonOf(int error) {
    // ENOSPC here is the user's limit of watches, not a full disk.
    if (error == ENOSPC)
        return QStringLiteral("the system's limit of watches is reached");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {
    state_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state_->fd < 0)
        return;
    state_->notifier = new QSocketNotifier(state_->fd, QSocketNotifier::Read, this);
    connect(state_->notifier, &QSocketNotifier::activated, this, [this] {
        // Each path once for all that one reading brings: a write of many blocks raises an
        // event for each.
        QStringList files;
        QStringList folders;
        QSet<QString> seen;
        auto add = [&](QStringList& to, const QString& path) {
            if (!seen.contains(path)) {
                seen.insert(path);
                to << path;
            }
        };
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(state_->fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    for (const QString& folder : std::as_const(state_->folderOf))
                        add(folders, folder);
                    continue;
                }
                if (!state_->folderOf.contains(event->wd))
                    continue;
                // A copy: the entry may go below.
                const QString folder = state_->folderOf.value(event->wd);
                if (event->mask & IN_IGNORED) {
                    if (state_->watchOf.value(folder) == event->wd)
                        state_->watchOf.remove(folder);
                    state_->folderOf.remove(event->wd);
                    add(folders, folder);
                } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                    add(folders, folder);
                } else if (event->len > 0) {
                    if (event->mask & IN_ISDIR)
                        add(folders, folder);
                    else
                        add(files,
                            (folder.endsWith(u'/') ? folder : folder + u'/') +
                                names::fromSystem(QByteArrayView(
                                    event->name, qsizetype(::strnlen(event->name, event->len)))));
                }
            }
        }
        for (const QString& file : files)
            emit fileChanged(file);
        for (const QString& folder : folders)
            emit folderChanged(folder);
    });
}

FolderWatcher::~FolderWatcher() {
    if (state_->fd >= 0)
        ::close(state_->fd);
}

FolderWatcher::Refused FolderWatcher::watch(const QStringList& folders, const QStringList&) {
    Refused refused;
    for (const QString& folder : folders) {
        if (state_->watchOf.contains(folder))
            continue;
        const int wd =
            state_->fd < 0
                ? -1
                : ::inotify_add_watch(state_->fd, names::toSystem(folder).constData(), events);
        if (wd < 0) {
            if (refused.reason.isEmpty())
                refused.reason = reasonOf(state_->fd < 0 ? ENOSYS : errno);
            refused.folders << folder;
            continue;
        }
        state_->watchOf.insert(folder, wd);
        state_->folderOf.insert(wd, folder);
    }
    return refused;
}

void FolderWatcher::follow(const QString&) {
    // The file's folder stands for it.
}

void FolderWatcher::forget(const QString& folder) {
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    for (auto it = state_->watchOf.begin(); it != state_->watchOf.end();) {
        if (it.key() == folder || it.key().startsWith(inside)) {
            ::inotify_rm_watch(state_->fd, it.value());
            state_->folderOf.remove(it.value());
            it = state_->watchOf.erase(it);
        } else {
            ++it;
        }
    }
}

void FolderWatcher::clear() {
    for (auto it = state_->watchOf.cbegin(); it != state_->watchOf.cend(); ++it)
        ::inotify_rm_watch(state_->fd, it.value());
    state_->watchOf.clear();
    state_->folderOf.clear();
}

QStringList FolderWatcher::watched() const {
    return state_->watchOf.keys();
}

} // namespace tarven::navigation
