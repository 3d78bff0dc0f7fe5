// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The launch scripts: small batch files written under fixed names into the working directory and
// handed to the shell. Their lines are built here, free of any control, so the exact bytes can be
// checked without a window.
namespace tarven::launch {

inline const QString qccBatch = QStringLiteral("qcc.bat");
inline const QString goquakeBatch = QStringLiteral("goquake.bat");
inline const QString goqccBatch = QStringLiteral("goqcc.bat");
inline const QString gocmdBatch = QStringLiteral("gocmd.bat");
inline const QString gonotepadBatch = QStringLiteral("gonotepad.bat");
inline const QString goshellBatch = QStringLiteral("goshell.bat");
// The compiler's report that qcc.bat and goqcc.bat make the interpreter write.
inline const QString compileLog = QStringLiteral("log");
// The output of the command that gocmd.bat runs, shown in the text editor after it.
inline const QString commanderLog = QStringLiteral("commanderlog");

// The launch settings of the "&GO!" page, as typed.
struct GameSettings {
    QString namequake;
    QString namemod;
    QString argquake;
    QString quakepath;
};

// The drive part of a path, as the interpreter's drive-change line wants it: "d:" for "d:\quake",
// "\\server\share" for "\\server\share\quake", empty for a path with neither.
QString drivePart(const QString& path);

// "qcc.bat": the fixed compiler line and the line that shows its output.
QStringList qccScript();
// "goqcc.bat": the compiler and arguments of the "&GO!" page, its output shown as for qcc.bat.
QStringList goqccScript(const QString& nameqcc, const QString& argqcc);
// "goquake.bat": drive, directory, engine line.
QStringList goquakeScript(const GameSettings& settings);
// "gocmd.bat": the typed command with its output sent to "commanderlog", then shown.
QStringList gocmdScript(const QString& command);
// "gonotepad.bat": the text editor on one file (its path quoted), or on none.
QStringList gonotepadScript(const QString& path);
// "goshell.bat": the desktop's opener on one file (its path quoted), or a bare "start ".
QStringList goshellScript(const QString& path);

// A script's bytes: every line in Windows-1252 followed by CR LF, the last one too.
QByteArray scriptBytes(const QStringList& lines);

// Writes a script under its name into the working directory, replacing an earlier one whole
// (a link in its place is replaced, never written through: see claimOwnFile).
// Throws TarvenError when it cannot be written, or when a line holds a character that
// Windows-1252 lacks or a line break (or NUL), which would make the interpreter run what
// follows as a command of its own; an earlier script then stays as it was.
void writeScript(const QString& name, const QStringList& lines);

// Makes a name in the working directory the program's own before a script or the compiler's
// report is written under it. A mod unpacked from an archive may carry a symbolic link there
// ("qcc.bat -> ../../.profile"), or a second hard link to another file, which a write would go
// through: such an entry is removed, so the write makes a regular file of its own. Anything else
// that is not a regular file (a FIFO, a directory) is refused: throws TarvenError with the reason.
void claimOwnFile(const QString& name);

// Throws TarvenError, naming the file, when a file list's path cannot travel whole in the
// quoted argument of the script (a line break, a character the code page or the interpreter
// cannot hold): the program would be handed another name.
void checkQuotedPath(const QString& script, const QString& path);

} // namespace tarven::launch
