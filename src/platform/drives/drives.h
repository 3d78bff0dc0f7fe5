// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// Drives as the drive box offers them. On Windows they are the lettered drives; elsewhere they
// are the mounted file systems a user would browse, each named by its mount point.
namespace tarven::drives {

struct Drive {
    QString root;  // "/", "/home", "/media/usb" or "c:\"
    QString label; // what the drive box shows
};

QList<Drive> availableDrives();

// While one lives on a thread, the system is asked for its mounted volumes once there, and
// every drive question of that step (the drive box's entries, the drive of a directory, the
// drive a directory is remembered on) shares the answer. It lives only as long as the step.
class SharedVolumes {
public:
    SharedVolumes();
    ~SharedVolumes();
    SharedVolumes(const SharedVolumes&) = delete;
    SharedVolumes& operator=(const SharedVolumes&) = delete;

private:
    bool outermost_;
};

// The root of the drive that holds a path: its letter's root on Windows, the mount point that
// holds it elsewhere (the longest one that is a prefix of the path).
QString driveOf(const QString& path);
QString driveOf(const QString& path, const QStringList& roots);

// The process keeps, per drive, the directory last used there, as Windows does for "d:".
void rememberDirectory(const QString& directory);
// That directory, or the drive's root when none was used (or it has gone).
QString lastDirectoryOn(const QString& driveRoot);

} // namespace tarven::drives
