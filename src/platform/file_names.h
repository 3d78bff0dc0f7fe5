// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

class QFile;

// File names exactly as the system keeps them.
//
// On Linux a name is bytes, and Qt reads them as UTF-8: a name in another encoding (an old mod
// unpacked with Latin-1 names, "d\xE9f.qc") comes out with U+FFFD for each byte that is not
// UTF-8, so it can be neither opened nor told from another name that differs in those bytes,
// and Qt's file classes given it open a file really named with U+FFFD instead. A name read here
// keeps every byte: each byte that is not part of UTF-8 is held as the lone low surrogate
// U+DC80..U+DCFF of its value (text never holds one alone), and goes back to that byte on its
// way to the system. Such a name must reach the system through this header (or the text layer,
// which uses it), never through QFile, QFileInfo or QDir. Windows names are UTF-16 already and
// pass as they are.
namespace tarven::names {

// A name (or a path) as the system gave it.
QString fromSystem(QByteArrayView bytes);
// The bytes for the system of a name made by fromSystem (or of any other name).
QByteArray toSystem(const QString& name);
// True for a name that holds bytes that are not UTF-8.
bool holdsRawBytes(const QString& name);
// A name or a text holding names as the user reads it: each byte that is not UTF-8 as "\xE9"
// (its value in hexadecimal). A name without such bytes is shown as it is.
QString shown(const QString& text);

// Opens a regular file (links followed) for reading by its exact name (QFile::open on a
// descriptor of it, which the file then owns); false when it cannot be opened or is no regular
// file (a FIFO is not waited on).
bool openToRead(QFile& file, const QString& path);
// True when an entry of that exact name is there (a broken link included).
bool exists(const QString& path);

// The size and the last change of the file of that exact name (links followed); false when
// there is none.
bool sizeAndTime(const QString& path, qint64& size, QDateTime& modified);

// The absolute form of a path by its exact name: a relative one joined to currentPath()
// (QFileInfo joins it to QDir::currentPath, which names another directory for one whose name
// is not UTF-8).
QString absolute(const QString& path);

// The process's current directory by its exact name (QDir::currentPath gives U+FFFD for each
// byte that is not UTF-8, a directory that cannot be entered again); empty when it has none
// (removed meanwhile).
QString currentPath();
// Enters the directory of that exact name; false when it cannot be entered (the current one
// is kept). QDir::setCurrent cannot enter a directory whose name is not UTF-8.
bool setCurrent(const QString& path);

} // namespace tarven::names
