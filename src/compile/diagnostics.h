// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <optional>

// A QuakeC compiler's report read as a list of messages. The compilers in use write one message
// a line in a few shapes:
//   "world.qc:12: error: Unknown value \"y\"."        fteqcc (old and new), frikqcc, id's qcc
//   "world.qc:12:5: warning: unused variable [-Wx]"  gmqcc (with a column)
//   "world.qc(12) : error C12: ..."                  the classic and Visual-Studio-style form
//   "world.qc:12:expected ;, found }"                id's qcc: an error with no word for it
// and a few that name no place ("Couldn't open file x.qc" after fteqcc's error banner,
// ":: warning F208: ..."). Everything else in the report (progress lines, statistics, the
// scope lines "in function main (line 3),") is left out.
namespace tarven::compile {

struct Diagnostic {
    enum class Kind { Error, Warning, Info };
    QString file;   // as the compiler wrote it; empty when the message names no place
    int line = 0;   // counted from 1; 0 with no file
    int column = 0; // counted from 1; 0 when not given
    QString text;   // the message after the place, the compiler's word for it included
    Kind kind = Kind::Info;

    friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// One line of a report; nothing when it is no message. Colour escapes and a trailing CR are
// ignored.
std::optional<Diagnostic> parseDiagnosticLine(const QString& raw);

// Every message of a report, errors first, then warnings, then the rest, each group in the order
// written.
QList<Diagnostic> parseReport(const QString& report);

// The program that a command interpreter reports it could not find ("/bin/sh: 1: fastqcc: not
// found", "sh: line 1: fastqcc: command not found", Windows' "'fastqcc' is not recognized as
// ..."); empty when the report holds no such line.
QString programNotFound(const QString& report);

// The program the interpreter was refused ("/bin/sh: 1: fastqcc: Permission denied"): a file
// that may not be run, or a search path with a directory the user may not read.
QString programRefused(const QString& report);

} // namespace tarven::compile
