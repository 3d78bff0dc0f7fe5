// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// What a file list shows for a directory and a mask, kept apart from the widget so it can be
// tested and reused.
namespace tarven::listing {

// A mask holds one or more patterns separated by ";". The Windows rules hold everywhere:
// "*.*" matches every file, dot or no dot, and patterns ignore letter case.
QStringList splitMask(const QString& mask);
bool matchesPattern(const QString& name, const QString& pattern);

// The names of the plain files of a directory that match the mask: no sub-directories, no
// hidden or system entries, sorted without regard to case. An unreadable or missing directory
// gives an empty list.
QStringList listFiles(const QString& directory, const QString& mask);

// Sub-directories of a directory as the directory list shows them (hidden ones left out),
// sorted without regard to case.
QStringList listSubdirectories(const QString& directory);

// Case-blind order, with the exact order as a tie-break so the result is stable.
void sortCaseBlind(QStringList& names);

// While one lives on a thread, each directory is read and sorted once there: the file lists and
// the directory list pointed at the same directory share that reading (at start, and when a
// directory is opened, four lists show one directory). It lives only as long as the step that
// makes it, so no list shows the disk as it was before that step.
class SharedReading {
public:
    SharedReading();
    ~SharedReading();
    SharedReading(const SharedReading&) = delete;
    SharedReading& operator=(const SharedReading&) = delete;

private:
    bool outermost_;
};

} // namespace tarven::listing
