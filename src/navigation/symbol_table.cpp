// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/symbol_table.h"

#include "platform/file_names.h"
#include "platform/text/text_file.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <vector>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarven::navigation {

FileIdentity identityOf(const QString& path) {
#if defined(Q_OS_LINUX)
    // By the exact name: QFileInfo would look at another file for a name with bytes that are
    // not UTF-8.
    struct stat status;
    if (::stat(names::toSystem(path).constData(), &status) != 0)
        return {};
    // As readFile gives it: milliseconds, the nanoseconds cut.
    return {qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000 + qint64(status.st_mtim.tv_nsec) / 1000000};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
#endif
}

namespace {

// Reads a whole file into `bytes` (kept at its capacity between files: a build's one array),
// with room to spare, so a read that comes back short has reached the end: one read a file.
// `fill(to, room)` gives the bytes read, 0 at the end, below 0 on a failure. False when the
// file holds more than `limit` bytes (it grew while read): what was read is then dropped.
template <class Fill> bool readWhole(QByteArray& bytes, qint64 limit, Fill&& fill) {
    qint64 have = 0;
    for (;;) {
        bytes.resize(std::max<qsizetype>(bytes.capacity(), have + qint64(64) * 1024));
        const qint64 got = fill(bytes.data() + have, bytes.size() - have);
        if (got <= 0)
            break;
        have += got;
        if (have > limit) {
            bytes.clear();
            return false;
        }
        if (have < bytes.size())
            break;
    }
    bytes.resize(have);
    return true;
}

// A source is read only when the editor could load it: a log or a disc image that a list
// names, or a sparse file of many gigabytes, would be read whole into memory.
constexpr qint64 sourceLimit = text::editableFileLimit;

QString tooLarge() {
    return QStringLiteral("the file is larger than 32 MiB");
}

// Fills `bytes` and the identity from one open descriptor; false with the reason when the file
// is not read (not there, not a regular file, over the limit). What it is and how large is
// asked of the open file, before a byte is read. The time is taken before the read, so a write
// during it shows as a change later; the size is that of the bytes read.
bool readFile(const QString& path, QByteArray& bytes, FileIdentity& identity, QString& reason) {
#if defined(Q_OS_LINUX)
    // open, fstat, read, close: QFile asks the same file's status twice and reads once more
    // to see its end, and a build does this for every file of the mod (the floor it is
    // measured against is the bytes' own reading).
    // A pipe or a device under a source's name (a link to one counts as a file) is not read:
    // its open would wait for a writer, or its bytes never end; O_NONBLOCK changes nothing
    // for a regular file.
    const QByteArray native = names::toSystem(path);
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A file that is gone is no file of the mod, not one left unread.
        if (errno != ENOENT && errno != ENOTDIR)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status;
    bool read = false;
    if (::fstat(fd, &status) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? QStringLiteral("it is a folder")
                                         : QStringLiteral("not a regular file");
    } else if (qint64(status.st_size) > sourceLimit) {
        reason = tooLarge();
    } else {
        read = readWhole(bytes, sourceLimit, [&](char* to, qint64 room) {
            ssize_t got;
            do
                got = ::read(fd, to, std::size_t(room));
            while (got < 0 && errno == EINTR);
            return qint64(got);
        });
        if (read) {
            // As QFileInfo gives it (identityOf): milliseconds, the nanoseconds cut.
            identity = {bytes.size(), qint64(status.st_mtim.tv_sec) * 1000 +
                                          qint64(status.st_mtim.tv_nsec) / 1000000};
        } else {
            reason = tooLarge();
        }
    }
    ::close(fd);
    return read;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return false; // gone: no file of the mod, not one left unread
    if (!info.isFile()) {
        reason =
            info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("not a regular file");
        return false;
    }
    QFile in(path);
    // Without QIODevice's buffer, the bytes of a file smaller than its chunk go straight into
    // the array instead of through a second copy.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        reason = in.errorString();
        return false;
    }
    if (in.size() > sourceLimit) {
        reason = tooLarge();
        return false;
    }
    const qint64 modified = in.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    if (!readWhole(bytes, sourceLimit, [&](char* to, qint64 room) { return in.read(to, room); })) {
        reason = tooLarge();
        return false;
    }
    identity = {bytes.size(), modified};
    return true;
#endif
}

} // namespace

FileSymbolsPtr scanFile(const QString& path, ScanBuffers* buffers) {
    auto file = std::make_shared<FileSymbols>();
    file->path = path;
    ScanBuffers own;
    QByteArray& bytes = (buffers ? buffers : &own)->bytes;
    if (readFile(path, bytes, file->identity, file->notRead)) {
        static_cast<FileScan&>(*file) = scanSymbols(bytes, buffers);
        // A huge file's bytes are not kept for the files after it.
        if (bytes.capacity() > 1 << 22)
            bytes = QByteArray();
    }
    return file;
}

QStringList progsSrcEntries(const QByteArray& bytes) {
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
            words.append(text::decodeWindows1252(word));
    }
    if (preprocessed)
        return scanSymbols(bytes).includes;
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

bool isSourceName(QStringView name) {
    return name.endsWith(QLatin1String(".qc"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".qh"), Qt::CaseInsensitive);
}

QStringView folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return u".";
    const QStringView view(path);
    return slash == 0 || (slash == 2 && path.at(1) == u':') ? view.left(slash + 1)
                                                            : view.left(slash);
}

namespace {

bool isSource(const QString& name) {
    return isSourceName(name);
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
    bool foldersLeftOut = false; // the folder limit was reached with folders still to visit
};

} // namespace

namespace {

// Calls file(path, name) for each file of a folder and folder(path) for each subfolder, in
// no particular order. Left out, as QDir leaves them out without QDir::Hidden and with
// QDir::NoSymLinks for folders: hidden entries, linked folders and broken links. Whatever else
// is no folder counts as a file (a link to a file is the file; a FIFO or a device too, which
// the reading then refuses with its reason).
template <class File, class Folder>
void listFolder(const QString& folder, File&& file, Folder&& subfolder) {
#if defined(Q_OS_LINUX)
    // readdir gives each entry's type without a look-up of its own; QDirIterator builds a
    // QFileInfo for every entry, and a build walks every folder of the mod before it reads a
    // file.
    DIR* dir = ::opendir(names::toSystem(folder).constData());
    if (!dir)
        return;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.') // hidden, and the folder itself and its parent
            continue;
        unsigned char type = entry->d_type;
        struct stat status;
        if (type == DT_UNKNOWN) {
            if (::fstatat(::dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_LNK)
            type = ::fstatat(::dirfd(dir), name, &status, 0) == 0 && !S_ISDIR(status.st_mode)
                       ? DT_REG
                       : DT_UNKNOWN;
        else if (type != DT_DIR)
            type = DT_REG; // a FIFO, a device, a socket: named, so it is told why it is not read
        if (type == DT_REG) {
            const QString fileName = names::fromSystem(name);
            file(prefix + fileName, fileName);
        } else if (type == DT_DIR) {
            subfolder(prefix + names::fromSystem(name));
        }
    }
    ::closedir(dir);
#else
    QDirIterator files(folder, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        file(path, files.fileName());
    }
    QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (dirs.hasNext())
        subfolder(dirs.next());
#endif
}

} // namespace

QStringList sourcesIn(const QString& folder) {
    QStringList sources;
    listFolder(
        folder,
        [&](const QString& path, const QString& name) {
            if (isSource(name))
                sources.append(path);
        },
        [](const QString&) {});
    return sources;
}

QStringList subfoldersOf(const QString& folder) {
    QStringList sub;
    listFolder(
        folder, [](const QString&, const QString&) {},
        [&](const QString& path) { sub.append(path); });
    sortByPath(sub);
    return sub;
}

namespace {

Tree walk(const QString& root, int maxFolders) {
    Tree tree;
    QStringList folders = {root};
    QStringList sub;
    for (qsizetype at = 0; at < folders.size() && at < maxFolders; ++at) {
        const QString folder = folders[at];
        tree.folders.append(folder);
        sub.clear();
        listFolder(
            folder,
            [&](const QString& path, const QString& name) {
                if (isSource(name))
                    tree.sources.append(path);
                else if (isProgsSrc(name))
                    tree.progs.append(path);
            },
            [&](const QString& path) { sub.append(path); });
        sortByPath(sub);
        folders.append(sub);
    }
    tree.foldersLeftOut = folders.size() > maxFolders;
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
    explicit Resolver(const Tree& tree) : tree_(tree) {
        known_.reserve(tree.sources.size());
        for (const QString& path : tree.sources)
            known_.insert(path);
    }
    // `name` as a list or an #include line writes it, its bytes read as the text is
    // (Windows-1252). The compiler opens the file those bytes name; a name unpacked into
    // UTF-8 from one written on Windows is tried next.
    QString resolve(const QString& name, const QString& folder) {
        const QString exact = fileNameOf(name);
        const QString found = resolveName(exact, folder);
        return found.isEmpty() && exact != name ? resolveName(name, folder) : found;
    }

private:
    static QString fileNameOf(const QString& written) {
#if defined(Q_OS_LINUX)
        return names::fromSystem(text::encodeWindows1252(written));
#else
        return written;
#endif
    }

    QString resolveName(const QString& name, const QString& folder) {
        QString path = joined(folder, name);
        if (known_.contains(path))
            return path;
        if (blind_.isEmpty())
            for (const QString& source : tree_.sources)
                blind_.insert(source.toLower(), source);
        if (const auto it = blind_.constFind(path.toLower()); it != blind_.constEnd())
            return *it;
        if (identityOf(path).size >= 0)
            return path;
        const QString dir = folderOf(path).toString();
        const QStringView fileName = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
        auto it = listings_.find(dir);
        if (it == listings_.end()) {
            QStringList entries;
            listFolder(
                dir, [&](const QString&, const QString& entry) { entries.append(entry); },
                [](const QString&) {});
            it = listings_.insert(dir, entries);
        }
        for (const QString& entry : *it)
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return dir.endsWith(u'/') ? dir + entry : dir + u'/' + entry;
        return QString();
    }

    // The clean absolute path of a name as a list writes it ('\\' or '/'), relative to a
    // clean absolute folder. Most names are plain relative paths: those are joined without
    // QDir's look at every part.
    static QString joined(const QString& folder, const QString& name) {
        QString relative = name;
        relative.replace(u'\\', u'/');
        const bool plain =
            !relative.isEmpty() && !relative.startsWith(u'/') && !relative.endsWith(u'/') &&
            !relative.contains(u':') && !relative.contains(QLatin1StringView("//")) &&
            !relative.startsWith(u'.') && !relative.contains(QLatin1StringView("/."));
        if (!plain)
            return QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
        return folder.endsWith(u'/') ? folder + relative : folder + u'/' + relative;
    }

    const Tree& tree_;
    QSet<QString> known_;
    // The sources by their lower-case paths, made at the first name the tree does not hold
    // as written.
    QHash<QString, QString> blind_;
    QHash<QString, QStringList> listings_;
};

} // namespace

SymbolTable buildSymbolTable(const QString& root, int maxFolders, const std::atomic_bool* cancel) {
    const QString top = QDir::cleanPath(QDir(root).absolutePath());
    const Tree tree = walk(top, maxFolders);
    QList<FileSymbolsPtr> files;
    QList<SymbolTable::NotRead> notRead;
    QSet<QString> seen;
    seen.reserve(tree.sources.size());
    Resolver resolver(tree);
    ScanBuffers buffers;
    // Depth first: a file, then what it includes, each include whole before the next, as the
    // compiler reads them. Walked with a stack of its own, not by recursion: a chain of tens of
    // thousands of includes took a frame a level and overran the thread's stack.
    struct Open {
        FileSymbolsPtr file;
        QString folder;
        qsizetype next = 0; // the include to follow next
    };
    std::vector<Open> open;
    auto enter = [&](const QString& path) {
        if (path.isEmpty())
            return;
        const qsizetype before = seen.size();
        seen.insert(path);
        if (seen.size() == before)
            return;
        FileSymbolsPtr file = scanFile(path, &buffers);
        if (!file->notRead.isEmpty())
            notRead.append({path, file->notRead});
        if (file->identity.size < 0)
            return;
        files.append(file);
        if (!file->includes.isEmpty())
            open.push_back({std::move(file), folderOf(path).toString()});
    };
    auto visit = [&](const QString& path, const QString& listFolder) {
        if (cancel && *cancel)
            return;
        enter(path);
        while (!open.empty()) {
            if (cancel && *cancel) {
                open.clear();
                return;
            }
            Open& last = open.back();
            if (last.next == last.file->includes.size()) {
                open.pop_back();
                continue;
            }
            const QString& include = last.file->includes.at(last.next++);
            QString target = resolver.resolve(include, last.folder);
            if (target.isEmpty() && listFolder != last.folder)
                target = resolver.resolve(include, listFolder);
            // May add to the stack, which leaves `last` and `include` behind: used before.
            enter(target);
        }
    };
    for (const QString& progs : tree.progs) {
        // A list is read as a source is: a FIFO under its name would stop the build for good.
        QString reason;
        FileIdentity identity;
        if (!readFile(progs, buffers.bytes, identity, reason)) {
            if (!reason.isEmpty())
                notRead.append({progs, reason});
            continue;
        }
        const QString folder = folderOf(progs).toString();
        for (const QString& entry : progsSrcEntries(buffers.bytes))
            visit(resolver.resolve(entry, folder), folder);
    }
    for (const QString& source : tree.sources)
        visit(source, folderOf(source).toString());
    SymbolTable table(std::move(files));
    table.setFolders(tree.folders);
    table.setFoldersLeftOut(tree.foldersLeftOut);
    table.setNotRead(std::move(notRead));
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
    return {file.path, symbol, file.nameOf(symbol), file.textOf(symbol), file.containerOf(symbol)};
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
                if (symbol.nameLength == name.size() &&
                    file.withName(symbol, [&](auto kept) { return kept.compare(name, cs) == 0; }))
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
    // "Class::member" (as the list shows a member): the class's name holds what stands before
    // the last "::", the member's name is matched by what follows it.
    const qsizetype scope = filter.lastIndexOf(u"::");
    const bool scoped = scope >= 0;
    const QStringView container = scoped ? filter.left(scope) : QStringView();
    if (scoped)
        filter = filter.mid(scope + 2);
    forEachFile(live, [&](const FileSymbols& file) {
        // The containers of this file that the filter's class part names, by their number.
        std::vector<bool> named;
        if (scoped) {
            named.reserve(file.containers.size() + 1);
            named.push_back(false); // the mod's global names
            for (const QString& name : file.containers)
                named.push_back(name.contains(container, Qt::CaseInsensitive));
        }
        for (const Symbol& symbol : file.symbols) {
            if (symbol.nameLength < filter.size())
                continue;
            if (scoped && !named.at(static_cast<size_t>(symbol.container)))
                continue;
            file.withName(symbol, [&](auto name) {
                if (name.startsWith(filter, Qt::CaseInsensitive)) {
                    if (name.size() == filter.size())
                        whole.append(locationOf(file, symbol));
                    else if (starts.size() < limit)
                        starts.append(locationOf(file, symbol));
                } else if (inside.size() < limit && name.contains(filter, Qt::CaseInsensitive)) {
                    inside.append(locationOf(file, symbol));
                }
            });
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
