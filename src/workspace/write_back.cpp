// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/write_back.h"

#include "platform/error.h"
#include "workspace/new_files.h"

#include <QDir>

namespace tarven::workspace {

WriteBackResult writeBack(FileText& text, const QString& path) {
    WriteBackResult result;
    // An unedited file is never written: a visit must not change a file's bytes, its line
    // breaks or its time, nor bring back a file another program removed.
    if (path.isEmpty() || !text.differsFromFile(path))
        return result;
    try {
        if (text.fileChangedOnDisk(path)) {
            const QString mine = freeNameBeside(path, QStringLiteral(".mine"));
            text.saveCopyTo(mine);
            result.outcome = WriteBack::KeptBeside;
            result.copy = mine;
            return result;
        }
        text.saveToFile(path);
        result.outcome = WriteBack::Written;
        return result;
    } catch (const TarvenError& error) {
        result.reason = error.message();
    } catch (const std::exception& error) {
        result.reason = messageOf(error);
    }
    result.outcome = WriteBack::Failed;
    return result;
}

QString keptBesideLine(const QString& path, const QString& copy, const QString& whose) {
    return QStringLiteral(":: Changed on disk: %1; %2 is kept in %3")
        .arg(QDir::toNativeSeparators(path), whose, QDir::toNativeSeparators(copy));
}

} // namespace tarven::workspace
