// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command line names at start: a directory to work in, or a file whose directory is
// worked in with that file switched to in the editor.
#include <QString>

namespace tarven {

struct StartTarget {
    QString directory; // absolute; the working directory when nothing is named
    QString file;      // absolute; empty when a directory (or nothing) is named
    QString error;     // why the named path cannot be opened; empty when it can
};

// Resolves `named` (absolute, or relative to `workingDirectory`) without changing any state.
StartTarget resolveStartTarget(const QString& named, const QString& workingDirectory);

} // namespace tarven
