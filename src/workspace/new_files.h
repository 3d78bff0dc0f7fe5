// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Creating and setting aside the QuakeC files of the working directory.
namespace tarven::workspace {

// The file "Create New" makes: the typed name followed by ".qc".
QString newQcFileName(const QString& typed);

// The five banner lines of a new QC file, each ended by '\n'; the third names the file as
// typed, without ".qc".
QString bannerText(const QString& typed);

// Creates a file that does not exist yet and writes the text to it as CR LF lines. Throws
// TarvenError, and leaves the existing file untouched, when a file (or a link) of that name is
// already there: a new file never replaces a user's source. A write that fails part way
// removes the file it created.
void createNewFile(const QString& path, const QString& text);

// Renames a file to its full name followed by ".bak". Never replaces an existing file of that
// name; false when nothing was renamed, with the reason in *reason when given.
bool setAside(const QString& path, QString* reason = nullptr);

// A name for a new file beside path that no file (or link) holds yet: path followed by suffix,
// then by suffix and ".1", ".2", ...; a file name too long for that is cut first (see
// text::fitFileName), so the name can always be made.
QString freeNameBeside(const QString& path, const QString& suffix);

} // namespace tarven::workspace
