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

} // namespace tarven
