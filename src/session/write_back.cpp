// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/write_back.h"

#include "platform/error.h"
#include "workspace/new_files.h"

#include <QDir>

namespace tarven::session {

WriteStep writeStep(bool hasFile, bool differsFromFile, bool changedOnDisk) {
    // An unedited file is never written: a visit must not change a file's bytes, its line
    // breaks or its time, nor bring back a file another program removed.
    if (!hasFile || !differsFromFile)
        return WriteStep::Nothing;
    return changedOnDisk ? WriteStep::CopyBeside : WriteStep::WriteFile;
}

WriteBackResult writeBack(FileText& text, const QString& path) {
    WriteBackResult result;
    try {
        // Asked one after the other: a text that is the file's asks nothing of the disk.
        const bool differs = !path.isEmpty() && text.differsFromFile(path);
        switch (writeStep(!path.isEmpty(), differs, differs && text.fileChangedOnDisk(path))) {
        case WriteStep::Nothing:
            return result;
        case WriteStep::CopyBeside: {
            const QString mine = workspace::freeNameBeside(path, QStringLiteral(".mine"));
            text.saveCopyTo(mine);
            result.outcome = WriteBack::KeptBeside;
            result.copy = mine;
            return result;
        }
        case WriteStep::WriteFile:
            text.saveToFile(path);
            result.outcome = WriteBack::Written;
            return result;
        }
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

} // namespace tarven::session
