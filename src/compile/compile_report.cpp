// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/compile_report.h"

#include "platform/file_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace tarven::compile {

ProjectList readProjectList(const QString& progsSrcText) {
    QStringList words;
    for (QString line : progsSrcText.split(u'\n')) {
        const qsizetype comment = line.indexOf(QLatin1String("//"));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        words << line.split(blanks, Qt::SkipEmptyParts);
    }
    ProjectList list;
    list.output = words.isEmpty() ? QStringLiteral("progs.dat") : words.takeFirst();
    list.sources = words;
    return list;
}

FileStamp stampOf(const QString& path) {
    // By the file's exact name: a mod folder whose name is not UTF-8 has its output too.
    FileStamp stamp;
    stamp.exists = names::sizeAndTime(path, stamp.size, stamp.modified);
    return stamp.exists ? stamp : FileStamp{};
}

bool writtenBetween(const FileStamp& before, const FileStamp& after) {
    return after.exists && !(before == after);
}

QString compileSummary(const CompileOutcome& o) {
    if (!o.missingProgram.isEmpty())
        return QStringLiteral("the compiler '%1' was not found").arg(o.missingProgram);
    const QString warnings = o.warnings == 1 ? QStringLiteral("1 warning")
                                             : QStringLiteral("%1 warnings").arg(o.warnings);
    if (o.written)
        return QStringLiteral("compiled: progs.dat written, %1").arg(warnings);
    const QString errors =
        o.errors == 1 ? QStringLiteral("1 error") : QStringLiteral("%1 errors").arg(o.errors);
    return QStringLiteral("%1, %2: progs.dat not written").arg(errors, warnings);
}

bool namesBuiltinByName(QStringView line) {
    static const QRegularExpression named(QStringLiteral(R"(#\s*\d+\s*:\s*[A-Za-z_])"));
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    return named.match(comment < 0 ? line : line.left(comment)).hasMatch();
}

QStringList knownCompilers() {
    return {QStringLiteral("fteqcc"), QStringLiteral("fteqcc64"), QStringLiteral("gmqcc"),
            QStringLiteral("frikqcc"), QStringLiteral("fastqcc")};
}

namespace {

QString slashes(QString name) {
    name.replace(u'\\', u'/');
    return name;
}

// The path with each part matched without regard to case where the exact part is missing,
// as a mod written on Windows names "Weapons.qc" for weapons.qc.
// On Windows every part is looked up in its directory: the file system there finds a part in
// any case, which would leave the compiler's spelling in the path.
#ifdef Q_OS_WIN
constexpr bool namesIgnoreCase = true;
#else
constexpr bool namesIgnoreCase = false;
#endif

QString caseBlind(const QString& directory, const QString& relative) {
    QDir dir(directory);
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i == parts.size() - 1;
        QString found;
        if (part == QLatin1String("..") || part == QLatin1String(".") ||
            (!namesIgnoreCase && QFileInfo::exists(dir.filePath(part)))) {
            found = part;
        } else {
            const QDir::Filters filter = last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot;
            for (const QString& entry : dir.entryList(filter)) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return {};
        if (last)
            return QFileInfo(dir.filePath(found)).absoluteFilePath();
        if (!dir.cd(found))
            return {};
    }
    return {};
}

QString existing(const QString& directory, const QString& relative) {
    const QFileInfo info(QDir(directory).filePath(relative));
#ifdef Q_OS_WIN
    // Windows opens the file whatever the case it is named in: its parts are looked up as they
    // are on disk, so that the list shows the file as it is named, not as the compiler spelled it.
    if (info.isFile()) {
        const QString onDisk = caseBlind(directory, relative);
        return QDir::cleanPath(onDisk.isEmpty() ? info.absoluteFilePath() : onDisk);
    }
#else
    if (info.isFile())
        return QDir::cleanPath(info.absoluteFilePath());
#endif
    const QString blind = caseBlind(directory, relative);
    return blind.isEmpty() ? QString() : QDir::cleanPath(blind);
}

} // namespace

SourceLocator::SourceLocator(const QString& directory, const ProjectList& project)
    : directory_(directory) {
    listed_.reserve(project.sources.size());
    for (const QString& source : project.sources)
        listed_ << slashes(source);
}

QString SourceLocator::locate(const QString& named) const {
    const QString name = slashes(named);
    if (QDir::isAbsolutePath(name) && QFileInfo(name).isFile())
        return QDir::cleanPath(name);
    if (QString path = existing(directory_, name); !path.isEmpty())
        return path;
    // Named by the file's name alone, or relative to a sub-directory: the sources progs.src
    // lists first, then the sub-directories (a few levels: a mod is small).
    const QString base = QFileInfo(name).fileName();
    auto listedWhere = [&](auto matches) -> QString {
        for (const QString& source : listed_) {
            if (!matches(source))
                continue;
            if (QString path = existing(directory_, source); !path.isEmpty())
                return path;
        }
        return {};
    };
    if (QString path = listedWhere([&](const QString& source) {
            return source.endsWith(u'/' + name, Qt::CaseInsensitive);
        });
        !path.isEmpty())
        return path;
    if (QString path = listedWhere([&](const QString& source) {
            return QStringView(source)
                       .mid(source.lastIndexOf(u'/') + 1)
                       .compare(base, Qt::CaseInsensitive) == 0;
        });
        !path.isEmpty())
        return path;
    QDirIterator it(directory_, QDir::Files, QDirIterator::Subdirectories);
    int looked = 0;
    while (it.hasNext() && ++looked < 5000) {
        const QString path = it.next();
        if (path.endsWith(u'/' + name, Qt::CaseInsensitive))
            return QDir::cleanPath(path);
    }
    return QDir::cleanPath(QDir(directory_).filePath(name));
}

} // namespace tarven::compile
