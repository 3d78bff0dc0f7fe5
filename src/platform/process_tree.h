// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

#include <memory>

class QProcess;

namespace tarven {

// A started process and every process it starts in turn, stopped as one: a compile script's
// interpreter, its inner shell and the compiler they run. Stopping only the process that was
// started leaves the compiler running, to write its output after a newer compile's.
//
// POSIX: the process leads a process group of its own, which its children join. Windows: the
// process is created suspended, put into a job object before it runs a single instruction (so
// nothing it starts can escape), then resumed; the job ends with the last handle to it (the
// program's end or crash), and what is still in it then with it, unless letRun() was called.
class ProcessTree {
public:
    ProcessTree();
    ~ProcessTree();
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    // Before process.start(): the process will head this tree, started in workingDirectory
    // (entered by its exact name: one that is not UTF-8 is entered too, which Qt's own
    // setWorkingDirectory cannot). POSIX: it also runs at a lower priority (nice 5), so the
    // window stays quick while it works.
    void prepare(QProcess& process, const QString& workingDirectory);
    // Once process.start() has returned with the process running: the tree takes it (Windows:
    // into the job, then resumed). A tree whose process could not be taken stops that process
    // alone.
    void started(QProcess& process);

    // Asks every process of the tree to end (POSIX: SIGTERM to the group; Windows, which has no
    // such request for a console program: ends them at once).
    void stop();
    // Ends every process of the tree at once.
    void kill();
    // True once no process of the tree is left (POSIX: a zombie still to be reaped counts as
    // left; its parent's end reaps it).
    bool ended() const;
    // What still runs of the tree is left to finish when the tree (and the program) ends.
    void letRun();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarven
