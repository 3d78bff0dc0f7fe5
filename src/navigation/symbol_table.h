// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "navigation/symbol_scan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

// The symbol index of a whole mod: the definitions of every file, in the mod's order. Built
// from files on disk by buildSymbolTable; one file is replaced when it changes.
namespace tarven::navigation {

// A file on disk as last seen: a change of either means it must be read again.
struct FileIdentity {
    qint64 size = -1;
    qint64 modified = 0; // milliseconds since the epoch
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identityOf(const QString& path);

// The folder of a clean absolute path, as QFileInfo::path gives it, without a QFileInfo or a
// string (a view into path): the index asks it of every file of the mod at times.
QStringView folderOf(const QString& path);

struct FileSymbols : FileScan {
    QString path; // absolute, '/' separators
    FileIdentity identity;
    // Why a file that is there was not read (not a regular file, larger than the editor takes,
    // refused by the system); empty when it was read or is gone.
    QString notRead;
};
using FileSymbolsPtr = std::shared_ptr<const FileSymbols>;

// Reads and scans one file; a file that is not read gives no symbols and its identity's size
// is below 0. Only a regular file of at most the editor's limit is read, told before a byte of
// it is: a FIFO is not waited on, a sparse file of many gigabytes not read into memory. Files
// scanned one after the other may share `buffers`.
FileSymbolsPtr scanFile(const QString& path, ScanBuffers* buffers = nullptr);

// The names a `progs.src` lists, in order, as written. The classic form: the first name is the
// compiler's output, every later name a source, `//` comments allowed. A list that starts with a
// preprocessor line is QuakeC itself: its `#include` lines (and `#includelist` blocks) name the
// sources.
QStringList progsSrcEntries(const QByteArray& bytes);

struct Location {
    QString path;
    Symbol symbol;
    QString name;
    QString text;
    QString container; // empty for the mod's global names
};

class SymbolTable {
public:
    SymbolTable() = default;
    explicit SymbolTable(QList<FileSymbolsPtr> files);

    const QList<FileSymbolsPtr>& files() const { return files_; }
    // The folders a build walked: the directory and its subfolders as far as it went.
    const QStringList& folders() const { return folders_; }
    void setFolders(QStringList folders) { folders_ = std::move(folders); }
    // True when the walk stopped at its folder limit with folders of the tree still unread.
    bool foldersLeftOut() const { return foldersLeftOut_; }
    void setFoldersLeftOut(bool leftOut) { foldersLeftOut_ = leftOut; }
    // The files a build found (sources and lists) but did not read, each with its reason
    // (FileSymbols::notRead); they are not among files().
    struct NotRead {
        QString path;
        QString reason;
    };
    const QList<NotRead>& notRead() const { return notRead_; }
    void setNotRead(QList<NotRead> notRead) { notRead_ = std::move(notRead); }
    FileSymbolsPtr file(const QString& path) const;
    // A file scanned again takes its old place; a new file goes last.
    void replaceFile(FileSymbolsPtr file);
    void removeFile(const QString& path);
    int symbolCount() const;

    // Every definition of a name, exact letter case first (the other case only when there is
    // none): bodies first, then builtins, variables and the other kinds, prototypes last; within
    // a kind in the mod's order. `live` stands in for the table's copy of its file (the editor's
    // text, which may be ahead of the disk).
    QList<Location> definitionsOf(QStringView name, const FileSymbols* live = nullptr) const;

    // The symbols whose name holds `filter`, letter case ignored: whole names first, then names
    // that start with it, then the others; within each, the kinds in the order definitionsOf
    // gives them, then the mod's order; at most `limit`.
    QList<Location> matching(QStringView filter, int limit,
                             const FileSymbols* live = nullptr) const;

private:
    QList<FileSymbolsPtr> files_;
    QStringList folders_;
    bool foldersLeftOut_ = false;
    QList<NotRead> notRead_;
    QHash<QString, qsizetype> at_;
    template <class F> void forEachFile(const FileSymbols* live, F&& visit) const;
};

// Reads and scans a whole mod on the calling thread, in the mod's order: the files `progs.src`
// names (the directory's own first, then those of its subdirectories), each followed by what its
// `#include` lines name, then every other `.qc` and `.qh` of the tree, sorted by path. Hidden
// folders and linked folders are left out; at most maxFolders folders are visited, so a
// directory such as the user's home costs a bounded time.
// A raised `cancel` ends the build early (with part of the mod).
// The folders visited by the walk take the same filter: one found later is followed the same.
QStringList subfoldersOf(const QString& folder);
// The `.qc` and `.qh` files of a folder (not its subfolders) as the walk finds them, each by its
// exact name (names::fromSystem), in no particular order.
QStringList sourcesIn(const QString& folder);
// A `.qc` or `.qh` name, letter case ignored.
bool isSourceName(QStringView name);
SymbolTable buildSymbolTable(const QString& root, int maxFolders = 2000,
                             const std::atomic_bool* cancel = nullptr);

} // namespace tarven::navigation
