#include "workspace/memo_files.h"

#include "platform/error.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFileInfo>

namespace tarven::workspace {

namespace {
void refuse(const QString& path, const char* why) {
    throw TarvenError(QStringLiteral("Cannot load %1: %2")
                          .arg(QDir::toNativeSeparators(path), QLatin1String(why)));
}

} // namespace

QString readMemoFile(const QString& path) {
    // Measured before reading, so a huge file is never read into memory.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > memoFileLimit)
        refuse(path, "the file is too large for the memo");
    const QString text = text::readTextFile(path);
    if (text.contains(QChar(0)))
        refuse(path, "the file is not text");
    if (text::longestLine(text) > memoLineLimit)
        refuse(path, "a line is too long for the memo");
    return text;
}

} // namespace tarven::workspace
