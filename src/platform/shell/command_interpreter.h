// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QProcess;

// The command interpreter's stand-in on Linux: it runs the editor's batch files as the Windows
// interpreter runs them, for the lines those scripts hold, detached from the editor.
//
// File names and typed text reach the programs as arguments of their own, never spliced into a
// shell string: the one shell program used (/bin/sh -c) is built from constant pieces that refer
// to positional parameters "${n}". Only a line that is neither a drive line nor cd, notepad or
// start runs through /bin/sh as written, because running it is the job.
namespace tarven::shell {

enum class ShowMode : int {
    Hide = 0,       // no console window
    ShowNormal = 1, // a console window: a terminal on Linux, where one exists
};

// What one line of a batch file asks for.
struct BatchStep {
    enum Kind {
        Nothing,         // an empty line, a drive line ("d:", "\\server\share"), a bare "cd"
        ChangeDirectory, // cd PATH, backslashes read as "/"
        Edit,            // notepad [FILE]: the text editor, on FILE or on none
        Open,            // start "" PATH: the desktop's opener on PATH
        NewConsole,      // a bare start: a new console window
        Run,             // any other line: /bin/sh -c LINE
    };
    Kind kind = Nothing;
    QString argument; // the path or file for cd, notepad and start; the whole line for Run

    friend bool operator==(const BatchStep&, const BatchStep&) = default;
};

// One line read as the interpreter reads it. The command words are case-blind. The argument of
// cd, notepad and start is the rest of the line with its quotes taken out and its surrounding
// blanks trimmed; a redirection there ('>' or '<' outside quotes) and what follows it is left
// out, since these write no output. '&' and '|' stay part of the name: the editor's scripts put
// file names there, and a Linux name may hold them.
BatchStep readBatchLine(const QString& line);

// A batch file's lines: decoded from Windows-1252, split at CR LF (or a lone LF or CR).
QStringList batchLines(const QByteArray& bytes);

// The programs the interpreter hands work to, each as a program and its first arguments.
struct DesktopPrograms {
    QStringList editor;      // given FILE as one more argument
    QStringList emptyEditor; // the editor with no file; empty: nothing is started
    QStringList opener;      // given PATH as one more argument
    QStringList terminal;    // given "-e PROGRAM ARGS..."; empty: there is none
};

// What this desktop offers. $TARVEN_EDITOR, $TARVEN_OPENER and $TARVEN_TERMINAL name the
// programs when set (split into words as a shell would, without expanding anything). Otherwise
// the editor is the opener (xdg-open, the desktop's program for the file's type), with no file
// sensible-editor in a terminal; the terminal is x-terminal-emulator when installed.
DesktopPrograms desktopPrograms();

// One process to start, detached.
struct ProcessCall {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    bool ownConsole = false; // runs inside a terminal of its own
};

// The process that runs these steps in order, starting in workingDirectory (absolute).
ProcessCall planBatchRun(const QList<BatchStep>& steps, const QString& workingDirectory,
                         ShowMode mode, const DesktopPrograms& programs);

// The process that opens a folder or a non-batch file with the opener; none for an empty name.
std::optional<ProcessCall> planOpen(const QString& file, const QString& workingDirectory,
                                    const DesktopPrograms& programs);

// Starts the process detached: never waited for, its input the null device. False when it could
// not be started.
bool startDetached(const ProcessCall& call);

// Sets process up to run these steps without a console window, its program and arguments (the
// caller sets where it starts, workingDirectory, and starts it): Windows' interpreter runs the
// lines itself, as the user wrote them; elsewhere it is the run planBatchRun plans.
void setUpHiddenRun(QProcess& process, const QList<BatchStep>& steps,
                    const QString& workingDirectory);

// Runs a batch file (a name resolves in the current directory) as planned above. False when it
// cannot be read or started.
bool runBatchFile(const QString& file, ShowMode mode);

} // namespace tarven::shell
