// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fault cases share: the window run as a process of its own (fault_driver), a picture
// of a directory to compare byte for byte, and the reading of strace's record.
#include "support/fixtures.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QProcess;

namespace tarven::test {

// One run of fault_driver.
struct DriverRun {
    bool finished = false; // ran to its end and exited 0
    int exitCode = -1;
    bool crashed = false; // ended by a signal (or not within the time allowed)
    QStringList log;      // the log lines written after the start
    QStringList boxes;    // the text of each message box shown (each answered Cancel)
    QString editPath;
    QByteArray editor; // the editor's text as file bytes
    QByteArray man;    // the Man memo's text as file bytes
    QString errors;    // its standard error
};

struct DriverOptions {
    QStringList prefix;    // a program and its arguments that run the driver (strace, prlimit)
    int timeoutMs = 60000; // killed after this long
    bool asNobody = false; // run as the user nobody (through setpriv when root)
    // The run's home for settings and the copies the program keeps of texts (its private
    // store); a temporary one of this run alone when empty.
    QString home;
    // Called once the driver runs, before its end is waited for: a test that signals or kills
    // it meanwhile (what it reads of the driver's output is not in the run's errors).
    std::function<void(QProcess&)> meanwhile;
    // A trace of the window's thread from the driver's "begin" mark on, strace's command
    // without -p (straceCommand): the driver waits at the mark until strace has attached to
    // the thread. Nothing the window did before the mark (the load, a look at the file on disk
    // at a moment that varies with the machine's load) is in the record or counts towards an
    // injection's "when".
    QStringList traceFromBegin;
    // Called with the driver's process id while it waits at its begin mark (after strace has
    // attached, with traceFromBegin): a limit set on the process for the save alone. It returns
    // empty, or why it failed (the run then fails). With neither, the commands run straight
    // through.
    std::function<QString(qint64 pid)> atBegin;
};

DriverRun runDriver(const QString& dir, const QStringList& commands,
                    const DriverOptions& options = {});

// A directory as a user sees it: every entry (hidden ones too, sub-directories followed) by its
// path relative to the directory; a regular file by its bytes, anything else by a description
// ("<dir>", "<fifo>", "<link> TARGET", "<device>").
using DirPicture = QMap<QString, QByteArray>;
DirPicture picture(const QString& dir);
// The lines that tell two pictures apart, for a failure message.
QString differences(const DirPicture& expected, const DirPicture& actual);

bool isRoot();
// The file's inode (links followed); 0 when it does not exist. Two names are one file when
// their inodes are equal.
quint64 inodeOf(const QString& path);
// Empty when the program is installed; else the reason a case cannot run, for QSKIP.
QString missingTool(const QString& program);

// One system call in strace's record (-f -o): the thread, the call's name, its line.
struct TracedCall {
    int pid = 0;
    QString name;
    QString line;
    int ordinal = 0;     // 1 for the thread's first call of this name, as strace counts for when=
    bool inside = false; // between the driver's begin and end marks
};
QList<TracedCall> readTrace(const QByteArray& record);

// The process that writes a test's record: strace with its options, for DriverOptions::prefix
// or DriverOptions::traceFromBegin.
QStringList straceCommand(const QString& recordPath, const QStringList& options);

// A tmpfs of its own mounted for the scope of one run (root only): its files get their inode
// numbers in the order they are made, so an unnamed file (O_TMPFILE) has the same path, "#N",
// in every run that makes the same files. The disk-full cases mount a small one the same way.
class ScratchTmpfs {
public:
    explicit ScratchTmpfs(const QString& name = QStringLiteral("mod"),
                          const char* options = "size=4m,mode=0700");
    ~ScratchTmpfs();
    ScratchTmpfs(const ScratchTmpfs&) = delete;
    ScratchTmpfs& operator=(const ScratchTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    QString path() const { return path_; }

private:
    QTemporaryDir holder_;
    QString path_;
    bool mounted_ = false;
};

} // namespace tarven::test

namespace tarven::test {

// One save of the edited file under a fault: a mod directory holding a.qc (the file edited) and
// b.qc (switched to), a.qc optionally with a second hard link links/a.qc. The driver loads a.qc
// and types at its start; the save is the autosave of a switch to b.qc or the save key.
class SaveCase {
public:
    enum class Save { Autosave, SaveKey };
    // In dir when given (else a temporary directory of its own), with oldText as a.qc's text.
    SaveCase(Save save, bool hardLinked, const QString& dir = {}, const QByteArray& oldText = {});
    // A file of the directory, made by the test, that the save must leave as it is now.
    void keep(const QString& name);
    SaveCase(const SaveCase&) = delete;
    SaveCase& operator=(const SaveCase&) = delete;
    ~SaveCase();

    QString dir() const { return dir_; }
    QString edited() const { return dir_ + QStringLiteral("/a.qc"); }
    // The options of every run of this case: one home, so a copy one run keeps, the next finds.
    DriverOptions options(DriverOptions options = {}) const {
        options.home = home_.path();
        return options;
    }
    // The case's private store of safety copies.
    QString safetyStore() const;
    // The commands of one run: load and type, then the save between the trace's marks.
    QStringList commands() const;
    QByteArray oldText() const { return old_; }
    QByteArray newText() const { return new_; }

    // Empty when the directory and the run's report agree with the model: a.qc holds the old
    // or the new text (the new one exactly when the save reported success; a hard link stays
    // one file); b.qc and every other file are untouched; no stray file, except a safety copy
    // of the old text named in the log; a failed save keeps the text in the editor, tied to
    // a.qc. With run null (killed), the old or the new text, and a safety copy must be named by
    // the next load of a.qc.
    QString check(const DriverRun* run) const;

private:
    Save save_;
    bool hardLinked_;
    QTemporaryDir tmp_;
    QTemporaryDir home_;
    QString dir_;
    QByteArray old_;
    QByteArray new_;
    QByteArray other_;
    DirPicture kept_;
};

} // namespace tarven::test
