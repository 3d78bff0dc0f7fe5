// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// What a compile left behind, read as a user wants it: did it write the program file, how many
// errors and warnings, and where the files its messages name are.
namespace tarven::compile {

// progs.src as the compilers read it: words separated by blanks and line breaks, "//" comments
// to the end of the line, preprocessor lines ("#...") skipped; the first word names the output
// file, the others the sources, both relative to the directory of progs.src.
struct ProjectList {
    QString output; // "progs.dat" when progs.src names none
    QStringList sources;
};
ProjectList readProjectList(const QString& progsSrcText);

// The output file's identity before and after a compile: written when it is there afterwards
// and was not, or has another time or size.
struct FileStamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp stampOf(const QString& path);
bool writtenBetween(const FileStamp& before, const FileStamp& after);

// The result line of a compile, in the words the user reads:
// "the compiler 'NAME' was not found", "compiled: progs.dat written, N warnings",
// "N errors, M warnings: progs.dat not written", each count in the singular when it is one
// ("1 error, 1 warning").
struct CompileOutcome {
    QString missingProgram; // the compiler the interpreter could not find
    bool written = false;
    int errors = 0;
    int warnings = 0;
};
QString compileSummary(const CompileOutcome& outcome);

// A line of QuakeC that names a builtin by name rather than number ("#0:ex_localsound"), as the
// 2021 rerelease's sources do; compilers before then stop at the colon.
bool namesBuiltinByName(QStringView line);

// The compilers known by name that a mod is compiled with, in the order they are offered when
// the one a script names is not found.
QStringList knownCompilers();

// Finds the file a compiler's message names. Compilers name files as progs.src does (relative
// to its directory, maybe with backslashes and another letter case, as Windows mods are
// written), or by their name alone.
class SourceLocator {
public:
    // directory: where progs.src lives and the compiler ran.
    SourceLocator(const QString& directory, const ProjectList& project);
    // The absolute path of the named file; when no file is found, the name joined to the
    // directory.
    QString locate(const QString& named) const;

private:
    QString directory_;
    // progs.src's sources as named there, "/" for "\\": looked up on disk only when a message's
    // name matches one (a list of a million lines is not a million lookups).
    QStringList listed_;
};

} // namespace tarven::compile
