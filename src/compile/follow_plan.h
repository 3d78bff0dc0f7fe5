// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/shell/command_interpreter.h"

#include <QByteArray>
#include <QList>
#include <QString>

// How the editor runs a compiler script that it follows itself: the script's own lines, read
// as the command interpreter reads them, with two differences.
// - The compiler's error stream goes where its output goes: "fastqcc > log" runs as
//   "fastqcc > log 2>&1", so the report holds every message, and a shell's "not found" too.
// - The line that shows the report in a text editor ("notepad log") is left out: the editor
//   shows the report itself.
namespace tarven::compile {

// A line that sends its output into a file ('>' outside quotes, not already "2>") with its
// error stream sent there too; any other line as it stands.
QString withErrorStream(const QString& line);

// The file a line's output goes to ("log" for "fastqcc > log"); empty when it goes nowhere.
QString redirectTarget(const QString& line);

struct FollowPlan {
    QList<shell::BatchStep> steps;
    QString report;   // the file the compiler's output goes to, as the script names it
    QString compiler; // the first word of the line that writes it
};

// The plan for a script's bytes.
FollowPlan followPlan(const QByteArray& scriptBytes);

} // namespace tarven::compile
