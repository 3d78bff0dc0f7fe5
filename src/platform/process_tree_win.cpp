// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_tree.h"

#include <QProcess>

#include <windows.h>

#include <tlhelp32.h>

namespace tarven {

namespace {

void closeHandle(HANDLE& handle) {
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

// Resumes the threads of a process created suspended (its first thread: nothing else of it has
// run). Qt keeps the thread's handle to itself, so the thread is looked up by its process.
void resumeThreadsOf(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
}

} // namespace

struct ProcessTree::State {
    HANDLE job = nullptr;
    // Without a job (the system refused to take the process into it): the process alone.
    HANDLE process = nullptr;
    bool inJob = false;
};

ProcessTree::ProcessTree() : state_(std::make_unique<State>()) {
    state_->job = CreateJobObjectW(nullptr, nullptr);
    if (!state_->job)
        return;
    // The program's end (or crash) closes the job's last handle: what it holds ends with it.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(state_->job, JobObjectExtendedLimitInformation, &limits,
                            sizeof(limits));
}

ProcessTree::~ProcessTree() {
    closeHandle(state_->process);
    closeHandle(state_->job);
}

void ProcessTree::prepare(QProcess& process, const QString& workingDirectory) {
    process.setWorkingDirectory(workingDirectory);
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        // Nothing of it runs until it is in the job (started()).
        arguments->flags |= CREATE_SUSPENDED;
    });
}

void ProcessTree::started(QProcess& process) {
    const auto id = DWORD(process.processId());
    if (id == 0)
        return;
    state_->process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE |
                                      PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE,
                                  FALSE, id);
    state_->inJob =
        state_->job && state_->process && AssignProcessToJobObject(state_->job, state_->process);
    // Resumed in any case: a process that could not join the job still runs, and is stopped
    // alone.
    resumeThreadsOf(id);
}

void ProcessTree::stop() {
    kill();
}

void ProcessTree::kill() {
    if (state_->inJob)
        TerminateJobObject(state_->job, 1);
    else if (state_->process)
        TerminateProcess(state_->process, 1);
}

bool ProcessTree::ended() const {
    if (state_->inJob) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (QueryInformationJobObject(state_->job, JobObjectBasicAccountingInformation, &accounting,
                                      sizeof(accounting), nullptr))
            return accounting.ActiveProcesses == 0;
    }
    return !state_->process || WaitForSingleObject(state_->process, 0) == WAIT_OBJECT_0;
}

void ProcessTree::letRun() {
    if (!state_->job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    SetInformationJobObject(state_->job, JobObjectExtendedLimitInformation, &limits,
                            sizeof(limits));
}

} // namespace tarven
