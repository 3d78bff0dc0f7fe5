// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where a program named on a script's line is, found as the command interpreter finds it: in
// the directory the line runs in first, then on the search path. The compile's tool check and
// the game's start both look programs up this way.
namespace tarven::shell {

// The program a field names: its first word, as the interpreter reads the line ("tq145" for
// "tq145 -window"; a quoted first word without its quotes).
QString programWord(const QString& field);

// The program's full path, empty when it is not found: a name with a separator is taken
// relative to directory; a bare name is looked for in directory first, then on PATH.
QString findProgram(const QString& name, const QString& directory);

// Whether path is a regular file this user may run.
bool isRunnable(const QString& path);

// Whether the tool check may run a found program to ask its version. A program of the working
// directory (the mod folder, or a folder inside it) is named and never run: a mod unpacked from
// an archive would otherwise run its own code when it is only opened. Only a program found on
// PATH outside it, or one the field names by its full path, is asked; pressing a button that
// runs the program stays the user's act. name: as the field gives it; path: where findProgram
// found it.
bool mayAskVersion(const QString& name, const QString& path, const QString& workingDirectory);

} // namespace tarven::shell
