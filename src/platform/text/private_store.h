// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The user's own place for the copies the program keeps of texts (safety copies of interrupted
// saves, recovery copies of unsaved edits). Any local user may write into the shared temporary
// directory or into a mod unpacked from anywhere, so a copy found there proves nothing: only a
// directory of this user that no one else may enter holds copies the program offers.
namespace tarven::text {

// The places of the store, in the order they are tried: the user's data place
// ($XDG_DATA_HOME/tarven), which outlives a power cut; $XDG_RUNTIME_DIR/tarven; tarven-UID in
// the temporary directory. Each holds the directories `part` ("safety", "recovery").
//
// The directories `part` that exist now and pass the checks: a directory (never a link), owned
// by this user, closed to every other user. Nothing is made; a place that fails is left out.
QStringList privateDirectories(const QString& part);

enum class PrivateName {
    Unique, // name followed by six characters that no file of the directory has
    Replace // name itself, an older file of that name replaced
};

// Writes a file of the store into the first place that takes it, made when missing (mode 0700)
// and checked as above: readable and writable by this user alone (0600), its bytes on disk
// before it gets its name (a crash leaves no half file under it); a link in its place is
// replaced, never followed. Returns its path. Throws TarvenError with the reason of the first
// place when none takes it.
QString writePrivateFile(const QString& part, const QString& name, const QByteArray& bytes,
                         PrivateName naming);

// Reads a file of the store. Refused (TarvenError with the reason): a link, anything but a
// regular file, a file of another user, one that other users may read or write, one with another
// name elsewhere.
QByteArray readPrivateFile(const QString& path);

// Empty when the file passes readPrivateFile's checks, else why it does not.
QString whyNotPrivate(const QString& path);

// The files of the store's directories `part` whose names start with prefix, as paths. Only the
// store is listed, never a shared directory.
QStringList privateEntries(const QString& part, const QString& prefix);

// A file name cut (at a character, never inside one) so that its bytes and `reserved` more stay
// within the system's limit of 255 bytes a name.
QString fitFileName(const QString& name, int reserved);

// A key for a full path: the same file name in two mods gives two keys.
QString pathKey(const QString& path);

} // namespace tarven::text
