// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace tarven {

// The title the user sees: the default error box and the other boxes of the program.
QString applicationTitle();

// The plain name that QTemporaryDir, QStandardPaths and QSettings build paths from. The title
// cannot serve: ":" is not allowed in a Windows file name.
QString applicationName();

// Gives the application its plain name and organization (so QSettings() and the standard
// locations read "tarven/tarven"). The display name is left unset on purpose: Qt appends a set
// one to every window title, and the main window's caption is the working directory alone.
void setApplicationNames();

// Ends a program whose every object is gone and whose output is written, with the exit code.
// On Windows the process ends without the DLLs' detach: in a MinGW-w64 build, libstdc++-6.dll's
// detach at process exit sometimes never returns once Qt has run threads (seen under wine with
// WINEDEBUG=+module: the last thread blocked there after Qt6Core's detach returned). Qt6Core
// registers thread_local destructors (it imports __cxa_thread_atexit), which that runtime runs
// there, on storage its emulated TLS has let go. Elsewhere it returns the code.
int finishProcess(int code);

} // namespace tarven
