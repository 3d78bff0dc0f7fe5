// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Native paths as the user reads them: "/home/me/mod" and "/" on Linux, "d:\quake" and "d:\" on
// Windows.
namespace tarven::paths {

// The native form of an absolute directory: no separator at the end except for a root.
QString nativeDirectory(const QString& directory);

// A list's directory joined to an entry's name by one separator (none added when the directory
// already ends in one, as a root does). Empty name gives an empty path.
QString joinSelected(const QString& directory, const QString& name);

// What follows the last separator (or, on Windows, the last colon).
QString fileNamePart(const QString& path);

// Everything up to and including the last separator (or colon on Windows); empty when none.
QString folderPart(const QString& path);

// The form the mod's index keeps a path in: absolute (from the working directory), `/`
// separators, no `.` or `..` parts and no separator at the end.
QString cleanAbsolute(const QString& path);

// File names compared as the platform compares them: case-blind on Windows, exact elsewhere.
bool sameFileName(const QString& a, const QString& b);

} // namespace tarven::paths
