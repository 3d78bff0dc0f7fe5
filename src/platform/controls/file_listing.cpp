// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/file_listing.h"

#include "platform/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThreadStorage>
#include <algorithm>
#include <utility>
#include <vector>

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

namespace {

// What a pattern asks for, told apart once for a whole listing rather than once a name. The
// usual masks ("*.*", "*.qc", "progs.src") need no regular expression.
enum class PatternKind { Every, Ending, Name, Wild };

bool hasWildcard(QStringView text) {
    return text.contains(u'*') || text.contains(u'?') || text.contains(u'[');
}

PatternKind kindOf(const QString& pattern) {
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return PatternKind::Every;
    if (pattern.startsWith(u'*') && !hasWildcard(QStringView(pattern).mid(1)))
        return PatternKind::Ending;
    if (!hasWildcard(pattern))
        return PatternKind::Name;
    return PatternKind::Wild;
}

bool matchesWildcards(const QString& exactName, const QString& pattern) {
    // A name with bytes that are not UTF-8 holds lone surrogates, which no regular expression
    // takes: it is matched as it is shown.
    const QString name = names::shown(exactName);
    const QString re = QRegularExpression::wildcardToRegularExpression(pattern);
    // The last mask's expression, kept per thread. QThreadStorage, not thread_local: MinGW-w64's
    // runtime (emulated TLS) frees a thread's thread_local objects before it runs their
    // destructors, which then write into freed heap when the thread ends.
    struct LastMask {
        QString pattern;
        QRegularExpression compiled;
    };
    static QThreadStorage<LastMask> last;
    LastMask& kept = last.localData();
    if (kept.pattern != re) {
        kept.compiled = QRegularExpression(re, QRegularExpression::CaseInsensitiveOption);
        kept.pattern = re;
    }
    return kept.compiled.match(name).hasMatch();
}

bool matchesAs(PatternKind kind, const QString& name, const QString& pattern) {
    switch (kind) {
    case PatternKind::Every:
        return true;
    case PatternKind::Ending:
        return name.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive);
    case PatternKind::Name:
        return name.compare(pattern, Qt::CaseInsensitive) == 0;
    case PatternKind::Wild:
        break;
    }
    return matchesWildcards(name, pattern);
}

} // namespace

bool matchesPattern(const QString& name, const QString& pattern) {
    return matchesAs(kindOf(pattern), name, pattern);
}

namespace {

// A name's case-blind key when it is all ASCII: its lower-case bytes, which order as Qt's
// case-blind comparison orders such names; false for a name of any other letters.
bool asciiKey(const QString& name, QByteArray& key) {
    key.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80)
            return false;
        key[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return true;
}

} // namespace

void sortCaseBlind(QStringList& names) {
    // Nearly every mod's names are ASCII: comparing their keys skips Qt's folding of every
    // character at every comparison, most of the cost of sorting hundreds of names. One name
    // of any other letters sends the whole list through Qt's comparison.
    struct Keyed {
        QByteArray key;
        QString name;
    };
    std::vector<Keyed> keyed(static_cast<std::size_t>(names.size()));
    bool ascii = true;
    for (qsizetype i = 0; i < names.size() && ascii; ++i) {
        Keyed& k = keyed[static_cast<std::size_t>(i)];
        k.name = names.at(i);
        ascii = asciiKey(k.name, k.key);
    }
    if (ascii) {
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            const int c = a.key.compare(b.key);
            return c != 0 ? c < 0 : a.name < b.name;
        });
        for (qsizetype i = 0; i < names.size(); ++i)
            names[i] = std::move(keyed[static_cast<std::size_t>(i)].name);
        return;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

namespace {

struct Entries {
    QStringList files;
    QStringList directories;
};

// The names of a directory's visible files and sub-directories, in one reading. On Unix the
// directory is read with the entry types it reports, so a list of hundreds of files costs no
// stat per file; links count as what they point to, and a broken link as nothing. Names keep
// every byte (names::fromSystem).
Entries readEntries(const QString& directory) {
    Entries entries;
#ifdef Q_OS_UNIX
    const QByteArray encoded = names::toSystem(directory);
    DIR* stream = ::opendir(encoded.constData());
    if (!stream)
        return entries;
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
        if (isFile)
            entries.files << names::fromSystem(entry->d_name);
        else if (isDir)
            entries.directories << names::fromSystem(entry->d_name);
    }
    ::closedir(stream);
#else
    const QDir dir(directory);
    entries.files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    entries.directories = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
#endif
    return entries;
}

thread_local QHash<QString, Entries>* sharedReadings = nullptr;

// The shared reading of a directory, read and sorted on first use; null when none is shared.
const Entries* sharedEntries(const QString& directory) {
    if (!sharedReadings)
        return nullptr;
    auto it = sharedReadings->find(directory);
    if (it == sharedReadings->end()) {
        it = sharedReadings->insert(directory, readEntries(directory));
        sortCaseBlind(it->files);
        sortCaseBlind(it->directories);
    }
    return &*it;
}

// A mask's patterns with what each asks for.
class Mask {
public:
    explicit Mask(const QString& mask) {
        for (const QString& pattern : splitMask(mask))
            patterns_.emplace_back(kindOf(pattern), pattern);
    }
    bool matches(const QString& name) const {
        for (const auto& [kind, pattern] : patterns_)
            if (matchesAs(kind, name, pattern))
                return true;
        return false;
    }

private:
    std::vector<std::pair<PatternKind, QString>> patterns_;
};

} // namespace

SharedReading::SharedReading() : outermost_(sharedReadings == nullptr) {
    if (outermost_)
        sharedReadings = new QHash<QString, Entries>;
}

SharedReading::~SharedReading() {
    if (outermost_) {
        delete sharedReadings;
        sharedReadings = nullptr;
    }
}

QStringList listFiles(const QString& directory, const QString& mask) {
    const Mask patterns(mask);
    QStringList names;
    if (const Entries* shared = sharedEntries(directory)) {
        // Sorted already: what matches keeps the order.
        for (const QString& name : shared->files)
            if (patterns.matches(name))
                names << name;
        return names;
    }
    for (const QString& name : readEntries(directory).files)
        if (patterns.matches(name))
            names << name;
    sortCaseBlind(names);
    return names;
}

QStringList listSubdirectories(const QString& directory) {
    if (const Entries* shared = sharedEntries(directory))
        return shared->directories;
    QStringList names = readEntries(directory).directories;
    sortCaseBlind(names);
    return names;
}

} // namespace tarven::listing
