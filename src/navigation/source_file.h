// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "navigation/symbol_table.h"

#include <QByteArray>
#include <QString>

// The reading of one file of a mod, shared by scanFile and the walk that reads the lists.
namespace tarven::navigation {

// Fills `bytes` and the identity from one open descriptor; false with the reason when the file
// is not read (not there, not a regular file, over the editor's limit; no reason when it is
// gone). `bytes` keeps its capacity between files.
bool readFile(const QString& path, QByteArray& bytes, FileIdentity& identity, QString& reason);

} // namespace tarven::navigation
