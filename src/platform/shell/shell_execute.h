// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/shell/command_interpreter.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace tarven::shell {

// Opens a file as the Windows shell opens it with the default verb of its type, and returns at
// once. On Windows this is ShellExecuteA(owner, no verb, file, no parameters, no directory,
// showMode). Elsewhere a ".bat" file runs in the command interpreter's stand-in, and a folder or
// any other file goes to the desktop's opener. An empty name opens nothing here.
// The result says whether the shell took it; the launchers do not look at it.
bool shellExecute(QWidget* owner, const QString& file, ShowMode showMode);

#ifdef Q_OS_WIN
// The six arguments given to ShellExecuteA, in its order: the owner's window, no verb (the
// default one of the file's type), the file in the ANSI code page, no parameters, no directory
// (the working directory), the show mode. A null pointer is "none".
struct ShellCall {
    void* window = nullptr;
    const char* operation = nullptr;
    QByteArray file;
    const char* parameters = nullptr;
    const char* directory = nullptr;
    int showMode = 0;
};
ShellCall shellCallFor(QWidget* owner, const QString& file, ShowMode showMode);
#endif

} // namespace tarven::shell
