// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_tree.h"

#include "platform/file_names.h"

#include <QProcess>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tarven {

struct ProcessTree::State {
    pid_t group = 0; // the process's own id, which its group takes
};

ProcessTree::ProcessTree() : state_(std::make_unique<State>()) {
}

ProcessTree::~ProcessTree() = default;

void ProcessTree::prepare(QProcess& process, const QString& workingDirectory) {
    // Qt names the directory in UTF-8, which a name with other bytes is not: such a directory
    // is entered by the child itself, by its bytes (a start that cannot enter it ends at once,
    // as the interpreter's own failed cd would).
    QByteArray enter;
    if (names::holdsRawBytes(workingDirectory))
        enter = names::toSystem(workingDirectory);
    else
        process.setWorkingDirectory(workingDirectory);
    process.setChildProcessModifier([enter] {
        if (!enter.isEmpty() && ::chdir(enter.constData()) != 0)
            ::_exit(127);
        // A group of its own: its children join it, so the whole of it can be stopped.
        ::setpgid(0, 0);
        if (::nice(5) == -1) {
            // Not lowered: it runs as before.
        }
    });
}

void ProcessTree::started(QProcess& process) {
    // The child set its group before its program ran, which start() waited for.
    state_->group = pid_t(process.processId());
}

void ProcessTree::stop() {
    if (state_->group > 0)
        ::kill(-state_->group, SIGTERM);
}

void ProcessTree::kill() {
    if (state_->group > 0)
        ::kill(-state_->group, SIGKILL);
}

bool ProcessTree::ended() const {
    return state_->group <= 0 || (::kill(-state_->group, 0) == -1 && errno == ESRCH);
}

void ProcessTree::letRun() {
    // A process group outlives the program on its own.
}

} // namespace tarven
