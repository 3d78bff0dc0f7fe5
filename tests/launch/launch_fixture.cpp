// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/launch_fixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarven::test {

EnvGuard::EnvGuard(const char* name, const std::optional<QString>& value) : name_(name) {
    // An unset variable leaves saved_ without a value, so the destructor unsets it again instead
    // of leaving it set but empty.
    if (qEnvironmentVariableIsSet(name))
        saved_ = qgetenv(name);
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

EnvGuard::~EnvGuard() {
    if (saved_)
        qputenv(name_.constData(), *saved_);
    else
        qunsetenv(name_.constData());
}

DesktopRecorder::DesktopRecorder() {
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
    // The variables name a program as a shell would: a path with blanks stands in quotes.
    auto quoted = [this](const char* name) {
        return u'"' + installProbe(binDir(), QLatin1String(name)) + u'"';
    };
    editor_.emplace("TARVEN_EDITOR", quoted("editor"));
    opener_.emplace("TARVEN_OPENER", quoted("opener"));
    terminal_.emplace("TARVEN_TERMINAL", quoted("terminal"));
    probeDir_.emplace("TARVEN_PROBE_DIR", dir_.path());
}

DesktopRecorder::~DesktopRecorder() {
    // Runs before the members are destroyed, while the directory and the variables still exist.
    waitForProcesses(dir_.path(), ProcessUse::NamesInEnvironment);
}

QList<ProbeCall> DesktopRecorder::calls(const QString& role) const {
    QFile file(dir_.filePath(role + QStringLiteral(".rec")));
    QList<ProbeCall> calls;
    // No file yet means no call yet, so a polling test sees zero calls.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        for (const QByteArray& field : line.split('\t'))
            fields << QString::fromLocal8Bit(QByteArray::fromPercentEncoding(field));
        calls.push_back({fields.first(), fields.mid(1)});
    }
    return calls;
}

QString DesktopRecorder::installProbe(const QString& directory, const QString& name) {
    const QString path = QDir(directory).filePath(name);
    // Creating a link fails where the name exists, so an earlier probe goes first.
    QFile::remove(path);
    // A run as another user names a copy of the probe that it can reach.
    const QString probe =
        qEnvironmentVariable("TARVEN_TEST_PROBE", QStringLiteral(TARVEN_PROBE_PATH));
    if (!QFile::link(probe, path))
        qFatal("fixture: cannot install the probe as %s", qPrintable(path));
    return path;
}

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

} // namespace tarven::test
