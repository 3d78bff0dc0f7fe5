// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/new_files.h"

#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/text/private_store.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarven::workspace {

QString newQcFileName(const QString& typed) {
    return typed + QStringLiteral(".qc");
}

QString bannerText(const QString& typed) {
    const QString rule = QStringLiteral("/////////////////////");
    const QString blank = QStringLiteral("//  ");
    // Plain '\n' here: the file's CR LF comes from toFileBytes when createNewFile writes the text.
    return rule + u'\n' + blank + u'\n' + blank + typed + u'\n' + blank + u'\n' + rule + u'\n';
}

void createNewFile(const QString& path, const QString& text) {
    const QString shown = QDir::toNativeSeparators(path);
    text::refuseNameWithNul(path);
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, hence the second test.
    if (info.exists() || info.isSymLink())
        throw TarvenError(
            QStringLiteral("Cannot create file %1: a file of that name already exists").arg(shown));
    // NewOnly creates exclusively, so a file that appears meanwhile is not replaced either.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw TarvenError(
            QStringLiteral("Cannot create file %1: %2").arg(shown, file.errorString()));
    const QByteArray bytes = text::toFileBytes(text);
    // A buffered write can report its full length and fail only when flushed, as on a full disk,
    // so both results count.
    bool written =
        file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    // Copied before close() resets the device's error string.
    QString reason = file.errorString();
#ifdef Q_OS_UNIX
    // The device knows nothing of a failed fsync: its reason is the system's.
    if (written && ::fsync(file.handle()) != 0) {
        written = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
#endif
    if (!written) {
        file.close();
        file.remove(); // the file is the one just created: nothing of the user's is lost
        throw TarvenError(QStringLiteral("Cannot write %1: %2").arg(shown, reason));
    }
    file.close();
}

QString freeNameBeside(const QString& path, const QString& suffix) {
    // A name near the system's limit of 255 bytes is cut as a safety copy's is, leaving room for
    // the suffix and a number: path + ".mine" of a 251-byte name could not be made at all, and
    // the edit had nowhere to go.
    const QString fileName = QFileInfo(path).fileName();
    const QString stem = path.left(path.size() - fileName.size()) +
                         text::fitFileName(fileName, int(QFile::encodeName(suffix).size()) + 4);
    QString name = stem + suffix;
    for (int n = 1; names::exists(name); ++n)
        name = stem + suffix + u'.' + QString::number(n);
    return name;
}

bool setAside(const QString& path, QString* reason) {
    auto why = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (path.isEmpty())
        return why(QStringLiteral("no file is selected"));
    const QString target = path + QStringLiteral(".bak");
    const QString taken = QStringLiteral("%1 already exists").arg(QDir::toNativeSeparators(target));
#ifdef Q_OS_LINUX
    const QByteArray from = names::toSystem(path);
    const QByteArray to = names::toSystem(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return why(taken);
    if (errno != EINVAL && errno != ENOSYS)
        return why(QString::fromLocal8Bit(std::strerror(errno)));
    // A file system without the no-replace rename: a new link fails where the name is taken.
    if (::link(from.constData(), to.constData()) != 0)
        return why(errno == EEXIST ? taken : QString::fromLocal8Bit(std::strerror(errno)));
    ::unlink(from.constData());
    return true;
#else
    // QFile::rename refuses an existing target.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return why(taken);
    QFile file(path);
    return file.rename(target) || why(file.errorString());
#endif
}

} // namespace tarven::workspace
