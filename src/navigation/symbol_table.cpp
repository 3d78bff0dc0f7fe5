#include "navigation/symbol_table.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <functional>

namespace tarven::navigation {

FileIdentity identityOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

FileSymbolsPtr scanFile(const QString& path, ScanBuffers* buffers) {
    auto file = std::make_shared<FileSymbols>();
    file->path = path;
    QFile in(path);
    // Read whole and once: without QIODevice's buffer, the bytes of a file smaller than its
    // chunk go straight into the array instead of through a second copy.
    if (in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // From the open file: no second look-up of the path. The time is taken before the
        // read, so a write during it shows as a change later; the size is that of the bytes
        // read (each query of the open file is a system call of its own).
        const qint64 modified = in.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
        // Into the build's one array when there is one, read with room to spare: a read that
        // comes back short has reached the end, so a file costs one read, and no allocation.
        ScanBuffers own;
        QByteArray& bytes = (buffers ? buffers : &own)->bytes;
        qint64 have = 0;
        for (;;) {
            bytes.resize(std::max<qsizetype>(bytes.capacity(), have + 64 * 1024));
            const qint64 got = in.read(bytes.data() + have, bytes.size() - have);
            if (got <= 0)
                break;
            have += got;
            if (have < bytes.size())
                break;
        }
        bytes.resize(have);
        file->identity = {have, modified};
        static_cast<FileScan&>(*file) = scanSymbols(bytes, buffers);
        // A huge file's bytes are not kept for the files after it.
        if (bytes.capacity() > 1 << 22)
            bytes = QByteArray();
    }
    return file;
}

QStringList progsSrcEntries(const QByteArray& bytes) {
    const FileScan asQuakeC = scanSymbols(bytes);
    QStringList words;
    bool preprocessed = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        QByteArray line = rawLine;
        const qsizetype comment = line.indexOf("//");
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (words.isEmpty() && !preprocessed && line.startsWith('#')) {
            preprocessed = true;
            break;
        }
        for (const QByteArray& word : line.simplified().split(' '))
            words.append(QString::fromLatin1(word));
    }
    if (preprocessed)
        return asQuakeC.includes;
    // The first name is the output; a classic list may still hold #include lines of its own.
    QStringList entries;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i].startsWith(u'#'))
            continue;
        QString word = words[i];
        if (word.size() >= 2 && word.startsWith(u'"') && word.endsWith(u'"'))
            word = word.mid(1, word.size() - 2);
        entries.append(word);
    }
    return entries;
}

namespace {

bool isSource(const QString& name) {
    return name.endsWith(QLatin1String(".qc"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".qh"), Qt::CaseInsensitive);
}

bool isProgsSrc(const QString& name) {
    return name.compare(QLatin1String("progs.src"), Qt::CaseInsensitive) == 0;
}

// Sorts paths letter case ignored (as the file lists sort names), ties in exact order. The keys
// are folded once: a case-blind comparison folds both strings at every step of the sort.
void sortByPath(QStringList& paths) {
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(paths.size());
    for (QString& path : paths)
        keyed.emplace_back(path.toCaseFolded(), std::move(path));
    std::sort(keyed.begin(), keyed.end());
    paths.clear();
    for (auto& [key, path] : keyed)
        paths.append(std::move(path));
}

struct Tree {
    QStringList progs;
    QStringList sources;
    QStringList folders;
};

} // namespace

QStringList subfoldersOf(const QString& folder) {
    // Hidden folders are left out (QDir::Hidden is not asked for), and linked ones.
    QStringList sub;
    QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (dirs.hasNext())
        sub.append(dirs.next());
    sortByPath(sub);
    return sub;
}

namespace {

Tree walk(const QString& root, int maxFolders) {
    Tree tree;
    QStringList folders = {root};
    for (qsizetype at = 0; at < folders.size() && at < maxFolders; ++at) {
        const QString folder = folders[at];
        tree.folders.append(folder);
        QDirIterator files(folder, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = files.fileName();
            if (isSource(name))
                tree.sources.append(path);
            else if (isProgsSrc(name))
                tree.progs.append(path);
        }
        folders.append(subfoldersOf(folder));
    }
    // The directory's own list first (it is the one the compiler reads there), the others by
    // path.
    sortByPath(tree.progs);
    std::stable_partition(tree.progs.begin(), tree.progs.end(),
                          [&](const QString& path) { return QFileInfo(path).path() == root; });
    sortByPath(tree.sources);
    return tree;
}

// Sources named in a list written on Windows may differ from the file in letter case. The files
// of the tree are known from the walk, so only names outside it cost a look-up on the disk.
class Resolver {
public:
    explicit Resolver(const Tree& tree) {
        for (const QString& path : tree.sources) {
            known_.insert(path);
            blind_.insert(path.toLower(), path);
        }
    }
    QString resolve(const QString& name, const QString& folder) {
        QString relative = name;
        relative.replace(u'\\', u'/');
        const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
        if (known_.contains(path))
            return path;
        if (const auto it = blind_.constFind(path.toLower()); it != blind_.constEnd())
            return *it;
        if (QFileInfo::exists(path))
            return path;
        const QFileInfo info(path);
        const QString dir = info.path();
        auto it = listings_.find(dir);
        if (it == listings_.end())
            it = listings_.insert(dir, QDir(dir).entryList(QDir::Files));
        for (const QString& entry : *it)
            if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return dir + u'/' + entry;
        return QString();
    }

private:
    QSet<QString> known_;
    QHash<QString, QString> blind_;
    QHash<QString, QStringList> listings_;
};

} // namespace

SymbolTable buildSymbolTable(const QString& root, int maxFolders, const std::atomic_bool* cancel) {
    const QString top = QDir::cleanPath(QDir(root).absolutePath());
    const Tree tree = walk(top, maxFolders);
    QList<FileSymbolsPtr> files;
    QSet<QString> seen;
    Resolver resolver(tree);
    ScanBuffers buffers;
    // Depth first: a file, then what it includes, as the compiler reads them.
    std::function<void(const QString&, const QString&)> visit = [&](const QString& path,
                                                                    const QString& listFolder) {
        if (path.isEmpty() || seen.contains(path) || (cancel && *cancel))
            return;
        seen.insert(path);
        FileSymbolsPtr file = scanFile(path, &buffers);
        files.append(file);
        const QString folder = QFileInfo(path).path();
        for (const QString& include : file->includes) {
            QString target = resolver.resolve(include, folder);
            if (target.isEmpty() && listFolder != folder)
                target = resolver.resolve(include, listFolder);
            visit(target, listFolder);
        }
    };
    for (const QString& progs : tree.progs) {
        QFile list(progs);
        if (!list.open(QIODevice::ReadOnly))
            continue;
        const QString folder = QFileInfo(progs).path();
        for (const QString& entry : progsSrcEntries(list.readAll()))
            visit(resolver.resolve(entry, folder), folder);
    }
    for (const QString& source : tree.sources)
        visit(source, QFileInfo(source).path());
    SymbolTable table(std::move(files));
    table.setFolders(tree.folders);
    return table;
}

SymbolTable::SymbolTable(QList<FileSymbolsPtr> files) : files_(std::move(files)) {
    for (qsizetype i = 0; i < files_.size(); ++i)
        at_.insert(files_[i]->path, i);
}

FileSymbolsPtr SymbolTable::file(const QString& path) const {
    const auto it = at_.constFind(path);
    return it == at_.constEnd() ? nullptr : files_[*it];
}

void SymbolTable::replaceFile(FileSymbolsPtr file) {
    const auto it = at_.constFind(file->path);
    if (it != at_.constEnd()) {
        files_[*it] = std::move(file);
        return;
    }
    at_.insert(file->path, files_.size());
    files_.append(std::move(file));
}

void SymbolTable::removeFile(const QString& path) {
    const auto it = at_.constFind(path);
    if (it == at_.constEnd())
        return;
    files_.removeAt(*it);
    at_.clear();
    for (qsizetype i = 0; i < files_.size(); ++i)
        at_.insert(files_[i]->path, i);
}

int SymbolTable::symbolCount() const {
    qsizetype count = 0;
    for (const FileSymbolsPtr& file : files_)
        count += file->symbols.size();
    return static_cast<int>(count);
}

template <class F> void SymbolTable::forEachFile(const FileSymbols* live, F&& visit) const {
    bool liveSeen = false;
    for (const FileSymbolsPtr& file : files_) {
        if (live && file->path == live->path) {
            visit(*live);
            liveSeen = true;
        } else {
            visit(*file);
        }
    }
    if (live && !liveSeen)
        visit(*live);
}

namespace {

Location locationOf(const FileSymbols& file, const Symbol& symbol) {
    return {file.path, symbol, file.nameOf(symbol).toString(), file.textOf(symbol).toString()};
}

int rank(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
        return 0;
    case SymbolKind::Builtin:
        return 1;
    case SymbolKind::Prototype:
        return 3;
    default:
        return 2;
    }
}

} // namespace

QList<Location> SymbolTable::definitionsOf(QStringView name, const FileSymbols* live) const {
    QList<Location> found;
    if (name.isEmpty())
        return found;
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        forEachFile(live, [&](const FileSymbols& file) {
            for (const Symbol& symbol : file.symbols)
                if (symbol.nameLength == name.size() && file.nameOf(symbol).compare(name, cs) == 0)
                    found.append(locationOf(file, symbol));
        });
        if (!found.isEmpty())
            break;
    }
    std::stable_sort(found.begin(), found.end(), [](const Location& a, const Location& b) {
        return rank(a.symbol.kind) < rank(b.symbol.kind);
    });
    return found;
}

QList<Location> SymbolTable::matching(QStringView filter, int limit,
                                      const FileSymbols* live) const {
    QList<Location> whole;
    QList<Location> starts;
    QList<Location> inside;
    forEachFile(live, [&](const FileSymbols& file) {
        for (const Symbol& symbol : file.symbols) {
            const QStringView name = file.nameOf(symbol);
            if (name.size() < filter.size())
                continue;
            if (name.startsWith(filter, Qt::CaseInsensitive)) {
                if (name.size() == filter.size())
                    whole.append(locationOf(file, symbol));
                else if (starts.size() < limit)
                    starts.append(locationOf(file, symbol));
            } else if (inside.size() < limit && name.contains(filter, Qt::CaseInsensitive)) {
                inside.append(locationOf(file, symbol));
            }
        }
    });
    // A body before its prototype, as going to the definition does.
    for (QList<Location>* group : {&whole, &starts, &inside})
        std::stable_sort(group->begin(), group->end(), [](const Location& a, const Location& b) {
            return rank(a.symbol.kind) < rank(b.symbol.kind);
        });
    whole.append(starts);
    whole.append(inside);
    if (whole.size() > limit)
        whole.resize(limit);
    return whole;
}

} // namespace tarven::navigation
