// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where the game script finds the engine the "&GO!" page names, and the line that lets the
// editor tell an engine that stopped at once from one that runs.
namespace tarven::launch {

// Where Debian installs game engines (quakespasm, darkplaces); not every search path holds it
// (a desktop session's often does not), so the launch scripts' lines search it last.
inline const QString gamesDirectory = QStringLiteral("/usr/games");

// An engine as the game script finds it: the interpreter's program search, then, for a bare
// name, games (on Linux).
QString findEngine(const QString& name, const QString& directory,
                   const QString& games = gamesDirectory);

// The directory the engine's line runs in: the script changes to quakepath first ("cd "
// quakepath, backslashes read as separators, relative to the working directory); when that
// directory does not exist the line runs in the working directory.
QString engineDirectory(const QString& quakepath, const QString& workingDirectory);

// A game line that also leaves its output in a file, and a second file once it has ended, so
// the editor can tell an engine that stopped at once (and say why) from one that runs; the
// console window still shows the output. Both paths must be free of single quotes.
QString watchedLine(const QString& line, const QString& outputFile, const QString& endFile);

} // namespace tarven::launch
