// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_WIN

namespace tarven::test {

// Windows keeps no owner bits: the user is who the test runs as, and a mode without a write bit
// is the read-only attribute. A directory's attribute does not stop new files there.
Unprivileged::Unprivileged() = default;
Unprivileged::~Unprivileged() = default;

void setMode(const QString& path, unsigned mode, bool ownedByNobody) {
    Q_UNUSED(ownedByNobody);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0222)
        permissions |= QFile::WriteOwner | QFile::WriteUser;
    if (!QFile::setPermissions(path, permissions))
        qFatal("setMode: cannot change %s", qPrintable(path));
}

bool runsAsRoot() {
    return false;
}

// A path compiled in without a drive (a cross build on Linux writes them so) is on the drive of
// the test program, not on the current one.
QString reachableByNobody(const QString& program) {
    if (program.startsWith(u'/'))
        return QCoreApplication::applicationDirPath().left(2) + program;
    return program;
}

} // namespace tarven::test

#else

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven::test {

namespace {
constexpr uid_t nobody = 65534;
}

Unprivileged::Unprivileged() {
    if (::geteuid() != 0)
        return;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0)
        ::getgroups(count, groups.data());
    groups_.assign(groups.begin(), groups.end());
    // The saved ids stay root's, so the scope can switch back at its end.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, 0) != 0 ||
        ::setresuid(nobody, nobody, 0) != 0)
        qFatal("Unprivileged: cannot switch to the user nobody");
    switched_ = true;
}

Unprivileged::~Unprivileged() {
    if (!switched_)
        return;
    std::vector<gid_t> groups(groups_.begin(), groups_.end());
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
        ::setgroups(groups.size(), groups.data()) != 0)
        qFatal("Unprivileged: cannot switch back to root");
}

void setMode(const QString& path, unsigned mode, bool ownedByNobody) {
    const QByteArray name = QFile::encodeName(path);
    if (ownedByNobody && ::geteuid() == 0 && ::lchown(name.constData(), nobody, nobody) != 0)
        qFatal("setMode: cannot give %s to nobody", name.constData());
    if (::chmod(name.constData(), static_cast<mode_t>(mode)) != 0)
        qFatal("setMode: cannot change %s", name.constData());
}

bool runsAsRoot() {
    return ::geteuid() == 0;
}

QString reachableByNobody(const QString& program) {
    if (!runsAsRoot())
        return program;
    static QTemporaryDir shelf(QDir::temp().filePath(QStringLiteral("tarven-nobody-XXXXXX")));
    if (!shelf.isValid() || ::chmod(QFile::encodeName(shelf.path()).constData(), 0755) != 0)
        qFatal("reachableByNobody: no directory for the programs in %s",
               qPrintable(QDir::tempPath()));
    const QString copy = shelf.filePath(QFileInfo(program).fileName());
    if (QFileInfo::exists(copy))
        return copy;
    // A hard link shares the program's own mode bits; across file systems it is copied.
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(program, copy))
        qFatal("reachableByNobody: cannot put %s into %s", qPrintable(program),
               qPrintable(shelf.path()));
    setMode(copy, 0755);
    return copy;
}

} // namespace tarven::test

#endif

namespace tarven::test {

QString whyNobodyCannotRun() {
    if (runsAsRoot() && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv (util-linux) is not installed, so nothing can run as an "
                              "unprivileged user");
    return {};
}

NobodyRun runAsNobody(const QString& program, const QStringList& args, int timeoutMs,
                      const QProcessEnvironment& environment) {
    QProcess run;
    // Qt wants a runtime directory of the user's own; without one it makes one in the temporary
    // directory and leaves it there.
    QTemporaryDir runtime;
    QProcessEnvironment env = environment;
    if (runsAsRoot() && runtime.isValid()) {
        setMode(runtime.path(), 0700, true);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Copies the program keeps of texts go to that user's data place: here too, so that
        // nothing of the run outlives it.
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   QDir(runtime.path()).filePath(QStringLiteral("data")));
    }
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The test's own directory may be one that nobody cannot enter.
    run.setWorkingDirectory(QDir::tempPath());
    const QString reachable = reachableByNobody(program);
    if (runsAsRoot())
        run.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), reachable} +
                      args);
    else
        run.start(reachable, args);
    NobodyRun result;
    if (!run.waitForFinished(timeoutMs)) {
        run.kill();
        run.waitForFinished();
    } else {
        result.finished = run.exitStatus() == QProcess::NormalExit;
        result.exitCode = run.exitCode();
    }
    result.output = run.readAll();
    return result;
}

} // namespace tarven::test
