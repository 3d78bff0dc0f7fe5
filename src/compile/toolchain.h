// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The compilers the "&GO!" page names: whether the tool check may ask one its version, and the
// line of its answer that tells it.
namespace tarven::compile {

// Whether the tool check may run a found program to ask its version. A program of the working
// directory (the mod folder, or a folder inside it) is named and never run: a mod unpacked from
// an archive would otherwise run its own code when it is only opened. Only a program found on
// PATH outside it, or one the field names by its full path, is asked; pressing a button that
// runs the program stays the user's act. name: as the field gives it; path: where findProgram
// found it.
bool mayAskVersion(const QString& name, const QString& path, const QString& workingDirectory);

// The line of a program's output that tells its version: the first that says "version", carries
// a dotted number ("0.3.6"), or begins with the program's name; empty when there is none.
QString versionLine(const QString& output, const QString& program);

} // namespace tarven::compile
