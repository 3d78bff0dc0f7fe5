// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Root passes every permission check, so permission cases run their part as the unprivileged
// user nobody (65534): in this process for a scope (Unprivileged), or as a program of their own
// (runAsNobody). Run as another user already, both change nothing.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarven::test {

class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool switched_ = false;
    std::vector<unsigned> groups_;
};

// Gives a file or directory the permission bits (e.g. 0555) and, when run as root, the user
// nobody as owner, so that an Unprivileged part meets the permissions a user would.
void setMode(const QString& path, unsigned mode, bool ownedByNobody = false);

bool runsAsRoot();

// Why a program cannot be run as nobody here (root without setpriv); empty when it can.
QString whyNobodyCannotRun();

// A path under which the user nobody may run `program`. The build tree may lie under a
// directory that user cannot enter (a clone in a mode-0700 home), so as root the program is
// put into a directory of this test process that every user may enter, removed at its end.
QString reachableByNobody(const QString& program);

struct NobodyRun {
    bool finished = false; // ended normally within the time given
    int exitCode = -1;
    QByteArray output; // standard output and error, merged
};

// Runs `program` (made reachable first) with `args` as nobody: through setpriv as root,
// directly as any other user.
NobodyRun
runAsNobody(const QString& program, const QStringList& args, int timeoutMs,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace tarven::test

// Windows has no directory that refuses new files (a directory's read-only attribute stops
// nothing), so the cases that need one skip there.
#ifdef Q_OS_WIN
#define TARVEN_SKIP_WITHOUT_READ_ONLY_DIRECTORIES()                                                \
    QSKIP("Windows has no directory that refuses new files (its read-only attribute stops "        \
          "nothing): not tested there.")
#else
#define TARVEN_SKIP_WITHOUT_READ_ONLY_DIRECTORIES() static_cast<void>(0)
#endif
