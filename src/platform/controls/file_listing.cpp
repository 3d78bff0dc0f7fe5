#include "platform/controls/file_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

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
    const QString re = QRegularExpression::wildcardToRegularExpression(
        pattern);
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

QStringList listFiles(const QString& directory, const QString& mask) {
    const QStringList patterns = splitMask(mask);
    QDir dir(directory);
    const QStringList all = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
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
    QStringList names = QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    sortCaseBlind(names);
    return names;
}

} // namespace tarven::listing
