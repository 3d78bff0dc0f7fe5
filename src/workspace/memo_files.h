#pragma once
#include <QString>
#include <QtGlobal>

// What the plain memos of the Man and Snip pages take from a file.
namespace tarven::workspace {

// A memo lays out its lines with word wrap on. A file above this size would hold the window for
// seconds and take a great deal of memory; one of 20 MB of ordinary lines takes about a second.
constexpr qint64 memoFileLimit = qint64(32) * 1024 * 1024;
// A line without blanks costs the wrapping memo time that grows with the square of its length
// (a line of 1 Mi characters took over half a minute): such a file is no text a memo is for.
constexpr qsizetype memoLineLimit = 64 * 1024;

// Reads a text file for a memo: decoded, line breaks made '\n'. Throws TarvenError when the file
// cannot be read, or is no text: a NUL byte (a binary file, which a save would damage by
// rewriting its line ends), more than memoFileLimit bytes, or a line above memoLineLimit.
QString readMemoFile(const QString& path);

} // namespace tarven::workspace
