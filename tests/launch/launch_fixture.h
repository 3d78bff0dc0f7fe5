// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixtures of the launch tests: the desktop's programs replaced by recorders.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace tarven::test {

// Sets (or, with no value, unsets) an environment variable and restores it when it goes out of
// scope. Detached processes started meanwhile inherit the value.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::optional<QString>& value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> saved_;
};

// How a recorder was called.
struct ProbeCall {
    QString cwd;
    QStringList args;
};

// The text editor, the opener and the terminal of the command interpreter's stand-in replaced by
// the probe program, which records every call. Lives while the test needs it.
class DesktopRecorder {
public:
    DesktopRecorder();
    ~DesktopRecorder();

    // The calls of "editor", "opener", "terminal" or a probe installed under another name.
    QList<ProbeCall> calls(const QString& role) const;
    QString binDir() const { return dir_.filePath(QStringLiteral("bin")); }

    // Puts the probe into a directory as a program of that name; returns its path.
    static QString installProbe(const QString& directory, const QString& name);

private:
    QTemporaryDir dir_;
    std::optional<EnvGuard> editor_, opener_, terminal_, probeDir_;
};

// The canonical form of a directory, to compare the directory a program ran in.
QString canonical(const QString& path);

} // namespace tarven::test
