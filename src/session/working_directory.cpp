// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/working_directory.h"

#include "platform/controls/file_listing.h"
#include "platform/drives/drives.h"
#include "platform/file_names.h"
#include "platform/paths.h"

#include <QDir>

namespace tarven::session {

QStringList directoryChain(const QString& directory) {
    QStringList chain;
    if (names::holdsRawBytes(directory)) {
        QString path = QDir::cleanPath(QDir::fromNativeSeparators(directory));
        chain.prepend(paths::nativeDirectory(path));
        for (qsizetype cut = path.lastIndexOf(u'/'); cut >= 0; cut = path.lastIndexOf(u'/')) {
            path = cut == 0 ? QStringLiteral("/") : path.left(cut);
            if (chain.first() == paths::nativeDirectory(path))
                break;
            chain.prepend(paths::nativeDirectory(path));
        }
        return chain;
    }
    QDir walk(directory);
    chain.prepend(paths::nativeDirectory(walk.absolutePath()));
    while (walk.cdUp())
        chain.prepend(paths::nativeDirectory(walk.absolutePath()));
    return chain;
}

QList<DirectoryLine> directoryLines(const QString& directory, const QStringList& subdirectories) {
    const QStringList chain = directoryChain(directory);
    QList<DirectoryLine> lines;
    lines.reserve(chain.size() + subdirectories.size());
    qsizetype depth = 0;
    for (const QString& path : chain) {
        const QString name = names::shown(depth == 0 ? path : paths::fileNamePart(path));
        lines.append({path, QString(depth * 2, u' ') + name, true});
        ++depth;
    }
    for (const QString& sub : subdirectories) {
        // A name with bytes that are not UTF-8 reads as the file lists show one.
        lines.append({paths::joinSelected(directory, sub),
                      QString(depth * 2, u' ') + names::shown(sub), false});
    }
    return lines;
}

void WorkingDirectory::takeCurrent() {
    const QString current = names::currentPath();
    if (current.isEmpty() && !directory_.isEmpty())
        return;
    directory_ = paths::nativeDirectory(current);
    drives::rememberDirectory(directory_);
}

bool WorkingDirectory::changesTo(const QString& target) const {
    return !paths::sameFileName(paths::nativeDirectory(target), directory_);
}

bool WorkingDirectory::enter(const QString& target) {
    // A directory that cannot be entered keeps the old one, without a message.
    const bool entered = names::setCurrent(target);
    takeCurrent();
    return entered;
}

QString WorkingDirectory::directoryForDrive(const QString& driveRoot) const {
    if (paths::sameFileName(drives::driveOf(directory_), driveRoot))
        return {};
    QString target = drives::lastDirectoryOn(driveRoot);
    if (!QDir(target).isReadable())
        return {};
    return target;
}

QList<DirectoryLine> WorkingDirectory::lines() const {
    return directoryLines(directory_, listing::listSubdirectories(directory_));
}

QStringList shownNames(const QStringList& names) {
    QStringList shown;
    shown.reserve(names.size());
    for (const QString& name : names)
        shown << names::shown(name);
    return shown;
}

FollowedList followDirectory(const QStringList& shown, const QStringList& now,
                             const QString& current, const QString& selected) {
    FollowedList followed;
    if (now == shown)
        return followed;
    followed.changed = true;
    followed.currentRow = current.isEmpty() ? -1 : int(now.indexOf(current));
    followed.selectedRow = selected.isEmpty() ? -1 : int(now.indexOf(selected));
    return followed;
}

} // namespace tarven::session
