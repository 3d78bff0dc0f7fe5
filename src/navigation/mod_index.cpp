// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/mod_index.h"

#include "navigation/folder_watcher.h"
#include "navigation/text_search.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/run_then.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace tarven::navigation {

namespace {

// At most this many folders of a tree are walked and followed: a directory such as the user's
// home costs a bounded time.
constexpr int maxFolders = 2000;

} // namespace

ModIndex::ModIndex(QObject* parent, int watchLimit) : QObject(parent), watchLimit_(watchLimit) {
    // One worker: builds, rescans and searches run in the order they were asked for, so a
    // file's newer scan always lands after its older one.
    pool_.setMaxThreadCount(1);
    // Named so that a debugger's or ps's list of threads says whose each one is.
    pool_.setObjectName(QStringLiteral("mod index"));
    searchPool_.setObjectName(QStringLiteral("mod search"));
    watchThread_.setObjectName(QStringLiteral("mod watcher"));
    watchThread_.start(QThread::LowPriority);
    // The watcher is made in its own thread: on Windows it hooks itself into the event
    // dispatcher of the thread that makes it and unhooks from the one that deletes it, so one
    // made here and deleted there left the window's dispatcher calling a deleted object.
    watchHost_ = new QObject;
    watchHost_->moveToThread(&watchThread_);
    connect(&watchThread_, &QThread::finished, watchHost_, &QObject::deleteLater);
    // Queued, not waited for: the window's thread would otherwise stop here until the new
    // thread runs, before the window's first frame. Calls queued to the host run in order, so
    // this one comes before any work of onWatcher.
    QMetaObject::invokeMethod(
        watchHost_,
        [this] {
            watcher_ = new FolderWatcher(watchHost_);
            // A signal queued before the watcher let go of an older directory's paths can still
            // come in after a new root is set: only paths of the current mod are followed.
            connect(watcher_, &FolderWatcher::fileChanged, this, [this](const QString& path) {
                if (isWatchedPath(path) && isIndexedFile(path))
                    refresh(path);
            });
            connect(watcher_, &FolderWatcher::folderChanged, this, [this](const QString& path) {
                if (isWatchedPath(path))
                    refreshFolder(path);
            });
        },
        Qt::QueuedConnection);
}

ModIndex::~ModIndex() {
    if (cancel_)
        *cancel_ = true;
    watchThread_.quit();
    watchThread_.wait();
    pool_.waitForDone();
}

template <class F> void ModIndex::onWatcher(F&& work) {
    QMetaObject::invokeMethod(
        watchHost_, [this, work = std::forward<F>(work)] { work(*watcher_); },
        Qt::QueuedConnection);
}

void ModIndex::setRoot(const QString& directory) {
    root_ = paths::cleanAbsolute(directory);
    ready_ = false;
    notRead_.clear();
    const int generation = ++generation_;
    if (cancel_)
        *cancel_ = true;
    cancel_ = std::make_shared<std::atomic_bool>(false);
    unwatchedTold_ = false;
    leftOutTold_ = false;
    onWatcher([](FolderWatcher& watcher) { watcher.clear(); });
    runThen(
        pool_, this,
        [root = root_, cancel = cancel_] {
            return buildSymbolTable(root, maxFolders, cancel.get());
        },
        [this, generation](SymbolTable table) { install(std::move(table), generation); });
}

void ModIndex::install(SymbolTable table, int generation) {
    if (generation != generation_)
        return;
    // The old table's tens of thousands of symbols are freed on the worker, not here.
    runThen(
        pool_, this, [old = std::exchange(table_, std::move(table))] { return 0; }, [](int) {});
    folders_ = QSet<QString>(table_.folders().begin(), table_.folders().end());
    ready_ = true;
    watch();
    emit changed();
    if (table_.foldersLeftOut())
        tellFoldersLeftOut();
    for (const SymbolTable::NotRead& file : table_.notRead())
        tellNotRead(file.path, file.reason);
    const QList<std::function<void()>> waiting = std::exchange(waiting_, {});
    for (const auto& run : waiting)
        run();
}

void ModIndex::tellNotRead(const QString& path, const QString& reason) {
    // A folder that changes again and again (a compile writing beside the file) reads it
    // again each time: said once.
    const auto it = notRead_.constFind(path);
    if (it != notRead_.constEnd() && *it == reason)
        return;
    notRead_.insert(path, reason);
    emit notice(
        QStringLiteral(":: Index: %1 not read: %2").arg(QDir::toNativeSeparators(path), reason));
}

void ModIndex::watch() {
    QStringList files;
    files.reserve(table_.files().size());
    for (const FileSymbolsPtr& file : table_.files())
        files << file->path;
#ifdef Q_OS_WIN
    // Windows will not remove or rename a folder that is watched (nor its parents): only the
    // directory and the folders of its sources are watched there (a source's folder is held
    // by its file's watch anyway); a folder that appears later is read when it is seen, not
    // watched (see refreshFolder).
    const QSet<QString> extra;
#else
    // Every folder of the tree, so a source or a subfolder made in any of them is seen.
    const QSet<QString>& extra = folders_;
#endif
    onWatcher([files, extra = QStringList(extra.begin(), extra.end()), root = root_,
               generation = generation_, limit = watchLimit_,
               self = QPointer<ModIndex>(this)](FolderWatcher& watcher) {
        QSet<QString> folders(extra.begin(), extra.end());
        folders.insert(root);
        for (const QString& file : files)
            folders.insert(folderOf(file).toString());
        const QStringList watchedList = watcher.watched();
        const QSet<QString> watched(watchedList.begin(), watchedList.end());
        // The directory first, then the folders in path order: those past the limit are the
        // last of them.
        QStringList fresh;
        int kept = 0;
        for (const QString& folder : folders) {
            if (watched.contains(folder))
                ++kept;
            else if (folder != root)
                fresh << folder;
        }
        fresh.sort();
        if (!watched.contains(root))
            fresh.prepend(root);
        const int room = std::max(0, limit - kept);
        const QStringList past = fresh.mid(room);
        fresh = fresh.mid(0, room);
        FolderWatcher::Refused refused = watcher.watch(fresh, files);
        if (!past.isEmpty()) {
            refused.folders += past;
            refused.reason = QStringLiteral("at most %1 are watched").arg(limit);
        }
        if (fresh.isEmpty() && refused.folders.isEmpty())
            return;
        // A file another program changed after the scan read it but before it was watched
        // raises no signal: the folders newly watched are compared with the table once.
        QStringList newFolders;
        const QSet<QString> notWatched(refused.folders.begin(), refused.folders.end());
        for (const QString& folder : std::as_const(fresh))
            if (!notWatched.contains(folder))
                newFolders << folder;
        const int count = int(folders.size());
        QMetaObject::invokeMethod(
            self.data(),
            [self, newFolders, generation, refused, count] {
                // A comparison for a directory left since would fill the new table with it.
                if (!self || self->generation_ != generation)
                    return;
                for (const QString& folder : newFolders)
                    self->refreshFolder(folder);
                if (!refused.folders.isEmpty())
                    self->tellUnwatched(int(refused.folders.size()), count, refused.reason);
            },
            Qt::QueuedConnection);
    });
}

void ModIndex::tellUnwatched(int unwatched, int folders, const QString& reason) {
    if (unwatchedTold_)
        return;
    unwatchedTold_ = true;
    emit notice(QStringLiteral(":: Index: %1 of %2 folders not watched (%3): what changes there "
                               "shows when the directory is opened again")
                    .arg(unwatched)
                    .arg(folders)
                    .arg(reason));
}

void ModIndex::tellFoldersLeftOut() {
    if (leftOutTold_)
        return;
    leftOutTold_ = true;
    emit notice(QStringLiteral(":: Index: only the first %1 folders read (at most %1 are read): "
                               "the sources in the others are not indexed")
                    .arg(maxFolders));
}

bool ModIndex::isIndexedFile(const QString& path) const {
    const QString clean = paths::cleanAbsolute(path);
    const QStringView name = QStringView(clean).mid(clean.lastIndexOf(u'/') + 1);
    if (name.startsWith(u'.'))
        return false;
    return isSourceName(name) || table_.file(clean);
}

bool ModIndex::isWatchedPath(const QString& path) const {
    // While a build runs the table is the old directory's; what changes meanwhile is caught by
    // the comparison made once the new one is watched.
    if (!ready_)
        return false;
    const QString clean = paths::cleanAbsolute(path);
    if (clean == root_ || clean.startsWith(root_ + u'/'))
        return true;
    // Files named by progs.src from outside the directory, and their folders.
    if (table_.file(clean))
        return true;
    const QStringView folderOfClean = folderOf(clean);
    for (const FileSymbolsPtr& file : table_.files()) {
        const QStringView folder = folderOf(file->path);
        if (folder == clean || folder == folderOfClean)
            return true;
    }
    return false;
}

void ModIndex::refresh(const QString& path) {
    const QString file = paths::cleanAbsolute(path);
    const int version = ++versions_[file];
    const int generation = generation_;
    runThen(
        pool_, this, [file] { return scanFile(file); },
        [this, file, version, generation](const FileSymbolsPtr& scanned) {
            // Late: the file changed again since, and its newer scan is on its way.
            if (generation != generation_ || versions_.value(file) != version)
                return;
            if (scanned->notRead.isEmpty())
                notRead_.remove(file);
            else
                tellNotRead(file, scanned->notRead);
            if (scanned->identity.size < 0) {
                table_.removeFile(file);
            } else {
                table_.replaceFile(scanned);
                // A file replaced by a rename is no longer the one watched (Windows).
                onWatcher([file](FolderWatcher& watcher) { watcher.follow(file); });
            }
            emit changed();
        });
}

void ModIndex::refreshFolder(const QString& folder) {
    const QString dir = paths::cleanAbsolute(folder);
    QHash<QString, FileIdentity> known;
    for (const FileSymbolsPtr& file : table_.files())
        if (folderOf(file->path) == dir)
            known.insert(file->path, file->identity);
    // Subfolders are followed in the tree's own folders only (not in those of sources that
    // progs.src names from elsewhere).
    const bool inTree = folders_.contains(dir);
    struct Listing {
        QStringList changed;
        QStringList subfolders;
        bool exists = true;
    };
    const int generation = generation_;
    runThen(
        pool_, this,
        [dir, known, inTree] {
            Listing listing;
            listing.exists = QFileInfo(dir).isDir();
            QSet<QString> present;
            for (const QString& path : sourcesIn(dir)) {
                present.insert(path);
                if (known.value(path) != identityOf(path))
                    listing.changed << path;
            }
            for (auto it = known.begin(); it != known.end(); ++it)
                if (!present.contains(it.key()))
                    listing.changed << it.key();
            if (inTree && listing.exists)
                listing.subfolders = subfoldersOf(dir);
            return listing;
        },
        [this, dir, generation](const Listing& listing) {
            if (generation != generation_)
                return;
            QStringList fresh;
            if (!listing.exists) {
                forgetFolder(dir);
            } else if (folders_.contains(dir)) {
                const QSet<QString> present(listing.subfolders.begin(), listing.subfolders.end());
                QStringList gone;
                for (const QString& seen : std::as_const(folders_))
                    if (folderOf(seen) == dir && seen != dir && !present.contains(seen))
                        gone << seen;
                for (const QString& sub : gone)
                    forgetFolder(sub);
                // A new subfolder is watched first and compared next (watch() does both), so
                // what is written into it meanwhile is not missed; its own subfolders follow
                // the same way.
                for (const QString& sub : listing.subfolders) {
                    if (folders_.contains(sub))
                        continue;
                    if (folders_.size() >= maxFolders) {
                        tellFoldersLeftOut();
                        break;
                    }
                    folders_.insert(sub);
                    fresh << sub;
                }
            }
            for (const QString& path : listing.changed)
                refresh(path);
#ifdef Q_OS_WIN
            // Not watched there (see watch()): read as it is now.
            for (const QString& sub : fresh)
                refreshFolder(sub);
#else
            if (!fresh.isEmpty())
                watch();
#endif
        });
}

void ModIndex::forgetFolder(const QString& folder) {
    const QString inside = folder + u'/';
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (*it == folder || it->startsWith(inside)) {
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
    QStringList files;
    for (const FileSymbolsPtr& file : table_.files())
        if (file->path.startsWith(inside))
            files << file->path;
    // Read again, each is found missing and dropped, in order with any scan under way.
    for (const QString& path : files)
        refresh(path);
    onWatcher([folder](FolderWatcher& watcher) { watcher.forget(folder); });
}

void ModIndex::search(Search kind, const QString& what, const QHash<QString, QString>& texts,
                      std::function<void(const Found&)> done) {
    if (!ready_) {
        waiting_.append([this, kind, what, texts, done = std::move(done)] {
            runSearch(kind, what, texts, done);
        });
        return;
    }
    runSearch(kind, what, texts, std::move(done));
}

void ModIndex::runSearch(Search kind, const QString& what, const QHash<QString, QString>& texts,
                         std::function<void(const Found&)> done) {
    QStringList files;
    for (const FileSymbolsPtr& file : table_.files())
        files << file->path;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (!files.contains(it.key()))
            files << it.key();
    const int generation = generation_;
    runThen(
        pool_, this,
        [kind, what, texts, files, searchPool = &searchPool_] {
            // The files are read and searched side by side (a mod of 600 files took 20 ms on
            // one thread), then listed in the mod's order.
            const QList<QList<TextHit>> found_in =
                QtConcurrent::blockingMapped(searchPool, files, [&](const QString& path) {
                    QString text;
                    if (texts.contains(path)) {
                        text = texts.value(path);
                    } else {
                        QFile in;
                        // As the build reads a file: regular, and no larger than the editor
                        // takes.
                        if (!names::openToRead(in, path) || in.size() > text::editableFileLimit)
                            return QList<TextHit>();
                        text = text::decodeWindows1252(in.readAll());
                    }
                    return kind == Search::Text ? findInText(text, what)
                                                : referencesInText(text, what);
                });
            Found found;
            for (qsizetype at = 0; at < files.size(); ++at) {
                const QString& path = files.at(at);
                const QList<TextHit>& hits = found_in.at(at);
                if (hits.isEmpty())
                    continue;
                if (found.entries.size() >= maxResults) {
                    found.capped = true;
                    return found;
                }
                // Counted only with a place listed: a file the cap cuts off is not named.
                ++found.files;
                const QString native = QDir::toNativeSeparators(path);
                for (const TextHit& hit : hits) {
                    if (found.entries.size() >= maxResults) {
                        found.capped = true;
                        return found;
                    }
                    found.entries.append({native, hit.line, hit.column, hit.lineText.trimmed(),
                                          ResultEntry::Kind::Info, true});
                }
            }
            return found;
        },
        [this, generation, done = std::move(done)](const Found& found) {
            if (generation == generation_)
                done(found);
        });
}

} // namespace tarven::navigation
