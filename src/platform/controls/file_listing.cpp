#include "platform/controls/file_listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tarven::listing {

QStringList splitMask(const QString& mask) {
    QStringList patterns;
    for (const QString& part : mask.split(u';')) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            patterns << p;
    }
    return patterns;
}

bool matchesPattern(const QString& name, const QString& pattern) {
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    // The usual masks ("*.qc", "progs.src") need no regular expression.
    const QStringView rest = QStringView(pattern).mid(1);
    const bool wildRest = rest.contains(u'*') || rest.contains(u'?') || rest.contains(u'[');
    if (pattern.startsWith(u'*') && !wildRest)
        return name.endsWith(rest, Qt::CaseInsensitive);
    if (!pattern.contains(u'*') && !pattern.contains(u'?') && !pattern.contains(u'['))
        return name.compare(pattern, Qt::CaseInsensitive) == 0;
    const QString re = QRegularExpression::wildcardToRegularExpression(pattern);
    static thread_local QString lastPattern;
    static thread_local QRegularExpression compiled;
    if (lastPattern != re) {
        compiled = QRegularExpression(re, QRegularExpression::CaseInsensitiveOption);
        lastPattern = re;
    }
    return compiled.match(name).hasMatch();
}

void sortCaseBlind(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

namespace {

enum class EntryKind { Files, Directories };

// The names of a directory's visible entries of one kind. On Unix the directory is read once
// with the entry types it reports, so a list of hundreds of files costs no stat per file; links
// count as what they point to, and a broken link as nothing.
QStringList visibleEntries(const QString& directory, EntryKind kind) {
#ifdef Q_OS_UNIX
    QStringList names;
    const QByteArray encoded = QFile::encodeName(directory);
    DIR* stream = ::opendir(encoded.constData());
    if (!stream)
        return names;
    while (const dirent* entry = ::readdir(stream)) {
        if (entry->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        bool isDir = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            const QByteArray full = encoded + '/' + entry->d_name;
            if (::stat(full.constData(), &st) != 0)
                continue;
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        if ((kind == EntryKind::Files && isFile) || (kind == EntryKind::Directories && isDir))
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(stream);
    return names;
#else
    const QDir::Filters filter = kind == EntryKind::Files ? QDir::Files : QDir::Dirs;
    return QDir(directory).entryList(filter | QDir::NoDotAndDotDot, QDir::NoSort);
#endif
}

} // namespace

QStringList listFiles(const QString& directory, const QString& mask) {
    const QStringList patterns = splitMask(mask);
    const QStringList all = visibleEntries(directory, EntryKind::Files);
    QStringList names;
    QSet<QString> taken;
    for (const QString& pattern : patterns) {
        for (const QString& name : all) {
            if (!taken.contains(name) && matchesPattern(name, pattern)) {
                taken.insert(name);
                names << name;
            }
        }
    }
    sortCaseBlind(names);
    return names;
}

QStringList listSubdirectories(const QString& directory) {
    QStringList names = visibleEntries(directory, EntryKind::Directories);
    sortCaseBlind(names);
    return names;
}

} // namespace tarven::listing
