// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The compilers the "&GO!" page names: the line of a version answer that tells it (whether one
// may be asked is platform/shell/program_search.h's).
namespace tarven::compile {

// The line of a program's output that tells its version: the first that says "version", carries
// a dotted number ("0.3.6"), or begins with the program's name; empty when there is none.
QString versionLine(const QString& output, const QString& program);

} // namespace tarven::compile
