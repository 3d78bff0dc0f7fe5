// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_target.h"

#include <QDir>
#include <QFileInfo>

namespace tarven {

StartTarget resolveStartTarget(const QString& named, const QString& workingDirectory) {
    StartTarget target;
    if (named.isEmpty()) {
        target.directory = QDir(workingDirectory).absolutePath();
        return target;
    }
    // An absolute name ignores the base: from /mods, src/a.qc means /mods/src/a.qc, while /b.qc
    // stays /b.qc.
    const QFileInfo info(QDir(workingDirectory), named);
    const QString shown = QDir::toNativeSeparators(named);
    if (!info.exists()) {
        target.error = QStringLiteral("no such file or directory: %1").arg(shown);
        return target;
    }
    if (info.isDir()) {
        target.directory = QDir::cleanPath(info.absoluteFilePath());
        return target;
    }
    // What exists but is neither, such as a device or a pipe, ends here.
    if (!info.isFile()) {
        target.error = QStringLiteral("not a file or directory: %1").arg(shown);
        return target;
    }
    target.file = QDir::cleanPath(info.absoluteFilePath());
    target.directory = QDir::cleanPath(info.absolutePath());
    return target;
}

} // namespace tarven
