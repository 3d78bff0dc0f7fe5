// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where the programs named on the "&GO!" page are, found as the launch scripts' interpreter
// finds them: in the directory the line runs in first, then on the search path.
namespace tarven::compile {

// The program a field names: its first word, as the interpreter reads the line ("tq145" for
// "tq145 -window"; a quoted first word without its quotes).
QString programWord(const QString& field);

// The program's full path, empty when it is not found: a name with a separator is taken
// relative to directory; a bare name is looked for in directory first, then on PATH.
QString findProgram(const QString& name, const QString& directory);

// Where Debian installs game engines (quakespasm, darkplaces); not every search path holds it
// (a desktop session's often does not), so the launch scripts' lines search it last.
inline const QString gamesDirectory = QStringLiteral("/usr/games");

// An engine as the game script finds it: findProgram, then, for a bare name, games (on Linux).
QString findEngine(const QString& name, const QString& directory,
                   const QString& games = gamesDirectory);

// Whether the tool check may run a found program to ask its version. A program of the working
// directory (the mod folder, or a folder inside it) is named and never run: a mod unpacked from
// an archive would otherwise run its own code when it is only opened. Only a program found on
// PATH outside it, or one the field names by its full path, is asked; pressing a button that
// runs the program stays the user's act. name: as the field gives it; path: where findProgram
// found it.
bool mayAskVersion(const QString& name, const QString& path, const QString& workingDirectory);

// The directory the engine's line runs in: the script changes to quakepath first ("cd "
// quakepath, backslashes read as separators, relative to the working directory); when that
// directory does not exist the line runs in the working directory.
QString engineDirectory(const QString& quakepath, const QString& workingDirectory);

// The line of a program's output that tells its version: the first that says "version", carries
// a dotted number ("0.3.6"), or begins with the program's name; empty when there is none.
QString versionLine(const QString& output, const QString& program);

} // namespace tarven::compile
