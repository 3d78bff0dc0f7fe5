// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// How a file ends its lines. A file is written back with the break it was read with, so a
// save changes only the lines that were edited.
enum class LineBreak { CrLf, Lf, Cr };

// The break most lines of the bytes end with; CR LF for bytes without any, and on a tie.
LineBreak dominantLineBreak(const QByteArray& bytes);

// Windows-1252 bytes as a text view holding UTF-8 with CR LF line breaks takes them, in one
// pass with no QString between: every CR LF, lone CR and lone LF becomes CR LF, and every byte
// from 0x80 the UTF-8 of decodeWindows1252's character for it.
struct CrLfUtf8 {
    QByteArray bytes;
    // The longest line, in characters (a line break not counted).
    qsizetype longestLine = 0;
    // The bytes are the input's as they were (ASCII, every line ended by CR LF): the same
    // array, not a copy.
    bool unchanged = false;
    // dominantLineBreak of the input.
    LineBreak lineBreak = LineBreak::CrLf;
};
CrLfUtf8 crLfUtf8FromWindows1252(const QByteArray& bytes);

// A text (line breaks CR LF, lone CR or LF) as UTF-8 whose every line break is CR LF.
QByteArray crLfUtf8Of(const QString& text);

// A digest of bytes that tells whether they changed: 128 bits, Qt's hash of them under two
// fixed seeds (on a processor with AES instructions tens of times faster than SHA-1). It is
// no cryptographic digest: it tells apart what programs and people write, not bytes made on
// purpose to collide with others, which only a program that may write the file anyway could
// put there.
QByteArray contentDigest(QByteArrayView bytes);

// The bytes a control's lines are saved as: every line followed by the break, the last one too
// (a text that does not end in a line break gets one). An empty text gives no bytes. The text's
// breaks may be '\n', CR LF or a lone CR.
QByteArray toFileBytes(const QString& text, LineBreak lineBreak = LineBreak::CrLf);

// What identifies the version of a file that was read or written, to tell later whether
// another program has changed it since.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time in nanoseconds since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    // A digest of the bytes (contentDigest), taken only when the time is in doubt: a change
    // within the file system's time granularity of the read (or by a program that keeps size
    // and time) shows only in the bytes.
    QByteArray digest;
    // The modification time was too close to the read to tell a later write apart by it.
    bool timeInDoubt = false;
};

// True when the file at path (links followed) is no longer the version of the stamp: created,
// removed, replaced, or written since. The bytes are compared only when the rest agrees and
// the stamp's time is in doubt; throws TarvenError when they are needed and cannot be read.
bool changedOnDisk(const FileStamp& stamp, const QString& path);

// The limits of the text controls: above them a file is no text they are made for. A control
// lays out every line; a file over 32 MiB held the window for many seconds and took near a
// gigabyte, and a line without blanks costs time that grows with the square of its length (a
// line of 1 Mi characters took over half a minute a keystroke).
constexpr qint64 editableFileLimit = qint64(32) * 1024 * 1024;
constexpr qsizetype editableLineLimit = qsizetype(64) * 1024;

// A file read whole, with what a later save of it needs.
struct LoadedFile {
    QString text; // decoded, line breaks '\n' (empty from loadCrLfUtf8File)
    // loadCrLfUtf8File's text: UTF-8, every line ended by CR LF (crLfUtf8FromWindows1252).
    QByteArray crLfUtf8;
    // crLfUtf8 is the file's bytes as read (ASCII, every line ended by CR LF).
    bool crLfUtf8IsFileBytes = false;
    LineBreak lineBreak = LineBreak::CrLf;
    FileStamp stamp;
    // Copies of the file's old text left by a save that was interrupted (see writeTextFile).
    QStringList safetyCopies;
};

enum class Limits { None, Editable };

// Reads a regular file whole (links followed); anything else (a directory, a FIFO, a device)
// fails at once, without waiting on it. With Limits::Editable a file with a NUL byte, more than
// editableFileLimit bytes or a line longer than editableLineLimit is refused too. Throws
// TarvenError with the reason (the system's text where the system gave one).
LoadedFile loadTextFile(const QString& path, Limits limits = Limits::None);

// loadTextFile with Limits::Editable for a text view that holds UTF-8 with CR LF line breaks:
// the same checks and errors, the text in crLfUtf8 (the same characters as loadTextFile's
// text), no QString made.
LoadedFile loadCrLfUtf8File(const QString& path);

// loadTextFile's text alone.
QString readTextFile(const QString& path);

// The safety copies of a file's old text that interrupted in-place saves left behind: those of
// the user's private store (see private_store.h) made for this very file (its full path and
// its identity), each a file of this user that no other user may read or write. A copy
// anywhere else, or made for another file of that name, is never named.
QStringList safetyCopiesOf(const QString& path);

// Keeps the old bytes of the file at path as its safety copy in the private store, whole on
// disk before it is named, before the file is written through its own inode. Returns the
// copy's path; throws TarvenError when no private place takes it.
QString keepSafetyCopy(const QString& path, const QByteArray& old);

// Settles the safety copies of a file: a copy the file still holds whole (a save killed before
// it touched the file) keeps nothing the file lacks and is removed; the others are kept for the
// user.
struct SafetyCopies {
    QStringList kept;
    QStringList removed;
};
SafetyCopies settleSafetyCopies(const QString& path);

// Replaces a regular file whole, atomically: a temporary file in the same directory, flushed
// and renamed over the old one, keeping its mode bits, owner, ACL and user extended
// attributes. A failed write leaves the old file whole and throws TarvenError. A file with more
// than one hard link, one whose owner or attributes the program cannot give to a new file, is
// instead written in place: its old text is first copied to a safety copy (flushed to disk
// before the file is touched), removed only after success; after a crash the copy stays and
// safetyCopiesOf names it. Anything but a regular file (or a link to one) is refused. Returns
// the stamp of the file as written.
FileStamp replaceFile(const QString& path, const QByteArray& bytes);

// The system takes a name only up to a NUL: "weapons.qc<NUL>x" would name weapons.qc. Throws
// TarvenError ("Cannot create file ...") for a name that holds one.
void refuseNameWithNul(const QString& path);

// toFileBytes + replaceFile, except that an existing file the user may write, in a directory
// that takes no new file, is written in place (its safety copy in the private store), as a
// direct write would write it: the user's text stays saveable there. replaceFile refuses such a
// file, so a launch script is not replaced in a directory where its output cannot be made.
FileStamp writeTextFile(const QString& path, const QString& text,
                        LineBreak lineBreak = LineBreak::CrLf);

} // namespace tarven::text
