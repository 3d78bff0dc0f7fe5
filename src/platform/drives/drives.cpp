// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drives/drives.h"

#include "platform/paths.h"

#include <QDir>
#include <QHash>
#include <QStorageInfo>

namespace tarven::drives {

namespace {
QHash<QString, QString>& lastDirectories() {
    static QHash<QString, QString> map;
    return map;
}

#ifndef Q_OS_WIN
bool browsable(const QStorageInfo& volume) {
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QByteArray type = volume.fileSystemType();
    static const QList<QByteArray> pseudo = {
        "proc",       "sysfs",      "devtmpfs", "devpts",       "cgroup",      "cgroup2",
        "securityfs", "pstore",     "bpf",      "tracefs",      "debugfs",     "mqueue",
        "hugetlbfs",  "fusectl",    "configfs", "autofs",       "binfmt_misc", "nsfs",
        "efivarfs",   "rpc_pipefs", "squashfs", "overlay_lower"};
    if (pseudo.contains(type))
        return false;
    const QString root = volume.rootPath();
    return !(root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
             root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run")) ||
             root.startsWith(QLatin1String("/snap")));
}

// The added slash makes the match stop at a whole path component: "/mnt/data2" is not inside
// "/mnt/data". The root "/" needs its own case, since "//" would match no ordinary path.
bool isInside(const QString& path, const QString& root) {
    if (root == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == root || path.startsWith(root + u'/');
}
#endif

struct SharedAnswer {
    // Tells an answer that is an empty list from a question not yet put.
    bool asked = false;
    QList<Drive> drives;
};
thread_local SharedAnswer* sharedAnswer = nullptr;

QList<Drive> queryDrives() {
    QList<Drive> drives;
#ifdef Q_OS_WIN
    for (const QFileInfo& info : QDir::drives()) {
        // Lower case with a backslash, as driveOf builds it: "C:/" becomes "c:\", labelled "c:".
        const QString root = QDir::toNativeSeparators(info.absoluteFilePath()).toLower();
        drives.push_back({root, root.left(2)});
    }
#else
    QStringList seen;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!browsable(volume) || seen.contains(volume.rootPath()))
            continue;
        seen << volume.rootPath();
        QString label = volume.rootPath();
        if (!volume.displayName().isEmpty() && volume.displayName() != volume.rootPath())
            label += QStringLiteral("  [") + volume.displayName() + u']';
        drives.push_back({volume.rootPath(), label});
    }
    // "/" may have been filtered out by its file system type, yet driveOf falls back on it, so it
    // must be listed.
    if (!seen.contains(QStringLiteral("/")))
        drives.prepend({QStringLiteral("/"), QStringLiteral("/")});
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.root < b.root; });
#endif
    return drives;
}

} // namespace

// Only the outermost object on a thread creates and deletes the answer; nested ones leave it
// alone.
SharedVolumes::SharedVolumes() : outermost_(sharedAnswer == nullptr) {
    if (outermost_)
        sharedAnswer = new SharedAnswer;
}

SharedVolumes::~SharedVolumes() {
    if (outermost_) {
        delete sharedAnswer;
        sharedAnswer = nullptr;
    }
}

QList<Drive> availableDrives() {
    if (!sharedAnswer)
        return queryDrives();
    if (!sharedAnswer->asked) {
        sharedAnswer->drives = queryDrives();
        sharedAnswer->asked = true;
    }
    return sharedAnswer->drives;
}

QString driveOf(const QString& path, const QStringList& roots) {
#ifdef Q_OS_WIN
    Q_UNUSED(roots);
    return path.left(2).toLower() + u'\\';
#else
    // The longest matching root wins, whatever the order: with "/", "/mnt" and "/mnt/usb", the
    // path "/mnt/usb/a" gives "/mnt/usb".
    QString best = QStringLiteral("/");
    for (const QString& root : roots)
        if (isInside(path, root) && root.size() > best.size())
            best = root;
    return best;
#endif
}

QString driveOf(const QString& path) {
    QStringList roots;
    for (const Drive& d : availableDrives())
        roots << d.root;
    return driveOf(path, roots);
}

void rememberDirectory(const QString& directory) {
    lastDirectories().insert(driveOf(directory), directory);
}

QString lastDirectoryOn(const QString& driveRoot) {
    QString last = lastDirectories().value(driveRoot);
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    return driveRoot;
}

} // namespace tarven::drives
