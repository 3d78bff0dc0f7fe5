// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/version_questions.h"

#include "compile/toolchain.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace tarven::compile {

namespace {
// A compiler asked for its version answers at once; one that waits for input or compiles
// something is stopped.
constexpr int versionTimeoutMs = 3000;

} // namespace

VersionQuestions::VersionQuestions(QObject* parent) : QObject(parent) {
}

QString VersionQuestions::versionOf(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    const auto it = versions_.constFind(path);
    if (it == versions_.cend() || it->modified != modified) {
        askVersion(path, modified);
        return {};
    }
    return it->line;
}

bool VersionQuestions::versionPending(const QString& path) const {
    const auto it = versions_.constFind(path);
    return it != versions_.cend() && it->pending;
}

void VersionQuestions::askVersion(const QString& path, const QDateTime& modified) {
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

} // namespace tarven::compile
