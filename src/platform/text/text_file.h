#pragma once
#include <QByteArray>
#include <QString>

// Files are 8-bit Windows-1252 text with lines ended by CR LF. In the program, text is a
// QString whose line breaks are '\n'.
namespace tarven::text {

// Lossless both ways for every byte value: the five bytes Windows-1252 leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 code points of the same value.
QString decodeWindows1252(const QByteArray& bytes);
// Characters outside the code page become '?', as the Windows conversion does.
QByteArray encodeWindows1252(const QString& text);

// Every CR LF, lone CR and lone LF becomes '\n'.
QString normalizeLineBreaks(const QString& text);

// Qt's paragraph and line separators (U+2029, U+2028) made '\n', as a control's raw text holds
// them.
QString separatorsToLineBreaks(QString text);

// Length of the longest line of a text with '\n' line breaks.
qsizetype longestLine(const QString& text);

// The bytes a control's lines are saved as: every line followed by CR LF, the last one too
// (a text that does not end in a line break gets one). An empty text gives no bytes.
QByteArray toFileBytes(const QString& text);

// Reads a whole file: decoded, line breaks made '\n'. Throws TarvenError when it cannot be read.
QString readTextFile(const QString& path);

// Replaces a file whole, atomically: a temporary file in the same directory, flushed and
// renamed over the old one, keeping its permissions. A failed write leaves the old file whole
// and throws TarvenError. A file with more than one hard link, or one whose owner the program
// cannot give to a new file, is instead copied aside, written in place, and the copy removed
// only after success, so links and owner stay.
void replaceFile(const QString& path, const QByteArray& bytes);

// toFileBytes + replaceFile, except that an existing file the user may write, in a directory
// that takes no new file, is written in place (its safety copy in the temporary directory), as a
// direct write would write it: the user's text stays saveable there. replaceFile refuses such a
// file, so a launch script is not replaced in a directory where its output cannot be made.
void writeTextFile(const QString& path, const QString& text);

} // namespace tarven::text
