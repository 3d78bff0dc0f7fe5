// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "navigation/symbol_table.h"
#include "platform/result_entry.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

namespace tarven::navigation {

class FolderWatcher;

// The symbol index of the working directory's mod, kept current off the user-interface thread:
// one worker thread reads and scans, the window's thread only swaps finished results in (a
// pointer's move), so no keystroke ever waits on a disk or a scan. Its folders are watched
// (FolderWatcher), at most `watchLimit` of them: a save, by this program or another, is read
// again; a result that arrives after its file changed once more is dropped, as is a build for a
// directory left since.
class ModIndex : public QObject {
    Q_OBJECT
public:
    // A watch is taken from the user's limit that every program shares: a mod (or a home
    // directory opened as one) takes at most this many.
    static constexpr int maxWatchedFolders = 2000;
    explicit ModIndex(QObject* parent = nullptr, int watchLimit = maxWatchedFolders);
    ~ModIndex() override;

    // Indexes another directory (or the same one anew).
    void setRoot(const QString& directory);
    QString root() const { return root_; }
    // True once the build for the current directory has come in.
    bool isReady() const { return ready_; }
    const SymbolTable& table() const { return table_; }

    // Reads a file again (it was saved, or the watcher saw it change).
    void refresh(const QString& path);

    // Searches every file of the mod on the worker, `texts` standing in for the files they name
    // (the editor's unsaved text); `done` gets the places on this thread. Waits for the index
    // when it is still being built.
    enum class Search { Text, References };
    // A search stops after this many places: a list longer than anyone reads would only cost
    // the time to fill it.
    static constexpr int maxResults = 10000;
    struct Found {
        QList<ResultEntry> entries;
        int files = 0;       // the files with at least one place listed
        bool capped = false; // stopped at maxResults: there are more places
    };
    void search(Search kind, const QString& what, const QHash<QString, QString>& texts,
                std::function<void(const Found&)> done);

signals:
    // A build or a file's new symbols came in.
    void changed();
    // A line for the user's log: a file of the mod that is not read and why (once for each
    // reason), the folders past the walk's limit, or the folders past the watch limit.
    void notice(const QString& line);

private:
    void install(SymbolTable table, int generation);
    void tellNotRead(const QString& path, const QString& reason);
    void tellUnwatched(int unwatched, int folders, const QString& reason);
    void tellFoldersLeftOut();
    // True for a changed file the index reads: a source, or a file the table holds (one that
    // progs.src names); not a compile's output or an editor's hidden files beside them.
    bool isIndexedFile(const QString& path) const;
    // Runs work(watcher) on the watcher's thread.
    template <class F> void onWatcher(F&& work);
    void watch();
    void refreshFolder(const QString& folder);
    // A folder that is gone: it, its subfolders and their files are dropped.
    void forgetFolder(const QString& folder);
    // True for a path in the current directory or a folder of a file the table holds.
    bool isWatchedPath(const QString& path) const;
    void runSearch(Search kind, const QString& what, const QHash<QString, QString>& texts,
                   std::function<void(const Found&)> done);

    // The searches' readers: a search on pool_ waits for them, so they are a pool of their own
    // (a task waiting on its own one-thread pool would wait for ever). Declared first, so it
    // outlives pool_'s tasks.
    QThreadPool searchPool_;
    QThreadPool pool_;
    // The watcher lives on a thread of its own: adding a mod's hundreds of paths costs a system
    // call and a look-up each, which this thread must not wait for.
    QThread watchThread_;
    // Lives on watchThread_; the watcher is made, used and read there only.
    QObject* watchHost_ = nullptr;
    FolderWatcher* watcher_ = nullptr;
    int watchLimit_;
    // The folders past the limit were told of for this directory.
    bool unwatchedTold_ = false;
    // The folders past the walk's limit were told of for this directory.
    bool leftOutTold_ = false;
    QString root_;
    SymbolTable table_;
    // The folders of the tree: those the build walked and those seen appear since (a new
    // subfolder is found when its parent changes, and followed from then on).
    QSet<QString> folders_;
    bool ready_ = false;
    int generation_ = 0;
    // Raised for every change seen; a scan started before the last change is stale.
    QHash<QString, int> versions_;
    // The files of this directory not read, with the reason last told.
    QHash<QString, QString> notRead_;
    std::shared_ptr<std::atomic_bool> cancel_;
    QList<std::function<void()>> waiting_;
};

} // namespace tarven::navigation
