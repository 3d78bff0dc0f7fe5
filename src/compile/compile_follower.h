// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "compile/compile_report.h"
#include "compile/diagnostics.h"
#include "compile/follow_plan.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <optional>

class QProcess;

namespace tarven {
class ProcessTree;
}

namespace tarven::compile {

// What a followed compile came to: the result line and the messages, each with the absolute
// path of the file it names (empty for a message that names none).
struct CompileReport {
    QString summary;
    QList<Diagnostic> messages; // Diagnostic::file made absolute
    int errors = 0;
    int warnings = 0;
    bool written = false;
    QString missingProgram; // the compiler the interpreter could not find, when that ended it
    // "defs.qc:12" when an error's line names a builtin by name ("#0:ex_localsound"), a form
    // the compiler that ran predates; empty otherwise.
    QString namedBuiltinAt;
};

// Runs a compiler script written into the working directory and follows it to its end without
// ever making the window wait: progs.src and the report are read, and the files they name are
// looked up, on a worker of the follower's own; the process's signals say when it ends.
//
// One compile at a time: a compile started while another runs stops the running one (its whole
// process tree, so the compiler a script started stops too) and begins once it has ended. The
// older compile would otherwise write its progs.dat last, from the sources before the fix,
// while the report spoke of the newer one. Only the newest compile's end is reported.
class CompileFollower : public QObject {
    Q_OBJECT
public:
    explicit CompileFollower(QObject* parent = nullptr);
    ~CompileFollower() override;

    // Starts the script (a name that resolves in directory). Throws TarvenError when the script
    // cannot be read (it is read as every file is: a FIFO or device is refused at once).
    void start(const QString& script, const QString& directory);
    // From start() to the finished() of the newest compile.
    bool running() const { return active_; }
    // The program the running (or last) compile's report comes from, as the script names it.
    QString compiler() const { return run_.compiler; }
    // The worker that reads progs.src and the report; one thread, so reads keep their order.
    QThreadPool& pool() { return pool_; }

signals:
    // A compile begins; its end follows as finished().
    void started();
    void finished(const tarven::compile::CompileReport& report);

private:
    void stopRunning();
    void checkStopped();
    void prepare();
    void launch(const QString& output, const FileStamp& before);
    void end(QProcess* process, const QString& failure);

    // The compile being followed: where it runs, its report file, its output file before.
    struct Run {
        quint64 id = 0;
        QString directory;
        FollowPlan plan;
        QString compiler;
        QString output;
        FileStamp before;
    };
    QThreadPool pool_;
    QProcess* current_ = nullptr;              // the newest compile's process, once started
    std::unique_ptr<ProcessTree> currentTree_; // its tree, while it runs
    // An older compile told to stop: the newest begins once its process and every process of
    // its tree (the compiler the script started) have ended.
    struct Stopping {
        QPointer<QProcess> process;
        std::unique_ptr<ProcessTree> tree;
        QElapsedTimer since;
        bool ended = false;
        bool killed = false;
    };
    std::optional<Stopping> stopping_;
    QTimer stopCheck_;
    bool waiting_ = false; // the newest compile waits for the older one to end
    bool active_ = false;
    Run run_;
};

} // namespace tarven::compile
