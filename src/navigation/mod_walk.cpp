// SPDX-License-Identifier: GPL-3.0-or-later
// A mod's tree walked and its sources read in the mod's order into a table.
#include "navigation/source_file.h"
#include "navigation/symbol_table.h"
#include "platform/text/text_file.h"

#include "platform/file_names.h"

#include <QDir>
#include <QDirIterator>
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

} // namespace tarven::navigation
