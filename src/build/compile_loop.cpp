// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/compile_loop.h"

#include "build/toolchain.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace tarven::build {

namespace {
// A compiler asked for its version answers at once; one that waits for input or compiles
// something is stopped.
constexpr int versionTimeoutMs = 3000;

const QString organization = QStringLiteral("tarven");
const QString application = QStringLiteral("tarven");

// The files QSettings reads for the program's settings where the desktop keeps them as files
// (on Windows they are in the registry): the user's and the system's configuration directories,
// the application's file and the organisation's.
QStringList settingsFiles() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QStringList directories =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    directories << QLibraryInfo::path(QLibraryInfo::SettingsPath);
    QStringList files;
    for (const QString& directory : directories) {
        files << QDir(directory).filePath(organization + u'/' + application +
                                          QStringLiteral(".conf"))
              << QDir(directory).filePath(organization + QStringLiteral(".conf"));
    }
    return files;
#else
    return {};
#endif
}

// Why the settings cannot be read without waiting: the first of their files that is there and
// not a regular file (links followed). Empty when none.
QString unreadableSettings() {
    for (const QString& file : settingsFiles()) {
        const QFileInfo info(file);
        if (info.exists() && !info.isFile())
            return QDir::toNativeSeparators(file);
    }
    return {};
}

} // namespace

CompileLoop::CompileLoop(QObject* parent) : QObject(parent), follower_(new CompileFollower(this)) {
    // A FIFO as the settings file held the start for good: QSettings opens its files as it is
    // made, and the open waits for a writer.
    if (const QString file = unreadableSettings(); !file.isEmpty()) {
        unreadSettings_ = file;
        settings_ = std::make_unique<QSettings>(scratch_.filePath(QStringLiteral("tarven.conf")),
                                                QSettings::IniFormat);
        return;
    }
    // The default format is the native one (the registry on Windows) unless a test sets files
    // apart for its run.
    settings_ = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                            organization, application);
}

QString CompileLoop::versionOf(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    const auto it = versions_.constFind(path);
    if (it == versions_.cend() || it->modified != modified) {
        askVersion(path, modified);
        return {};
    }
    return it->line;
}

bool CompileLoop::versionPending(const QString& path) const {
    const auto it = versions_.constFind(path);
    return it != versions_.cend() && it->pending;
}

void CompileLoop::askVersion(const QString& path, const QDateTime& modified) {
    versions_.insert(path, {modified, {}, true});
    // In an empty directory of its own: a compiler that knows no "--version" looks for
    // progs.src where it runs, and must not compile the user's mod (nor leave its log there).
    auto scratch = std::make_shared<QTemporaryDir>();
    auto* process = new QProcess(this);
    process->setProgram(path);
    process->setArguments({QStringLiteral("--version")});
    process->setWorkingDirectory(scratch->path());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, process, &QProcess::kill);
    auto done = [this, process, path, modified, scratch] {
        if (process->property("done").toBool())
            return;
        process->setProperty("done", true);
        const QString output = QString::fromLocal8Bit(process->readAll());
        const auto it = versions_.find(path);
        if (it != versions_.end() && it->modified == modified)
            *it = {modified, versionLine(output, path), false};
        process->deleteLater();
        emit versionKnown();
    };
    connect(process, &QProcess::finished, this, done);
    connect(process, &QProcess::errorOccurred, this, [done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            done();
    });
    process->start();
    timer->start(versionTimeoutMs);
}

} // namespace tarven::build
