// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QWidget;

namespace tarven::launch {

// The file lists' shell entries, each on the working directory as the process's current one.
// A script is written afresh (the path stands in double quotes, so blanks and command
// separators stay part of the name) and handed to the shell; nothing is caught: a name a
// script line cannot carry whole is refused (TarvenError) before anything is written or run.

// "open with notepad": the QC list's file in the system's text editor program.
void openWithEditor(QWidget* owner, const QString& path);
// "&shell open": the All list's file by the program the system opens it with.
void shellOpen(QWidget* owner, const QString& path);
// "&Explore Folder": the folder of the All list's file in the system's file manager.
void exploreFolder(QWidget* owner, const QString& path);
// The command box: the line typed, run by the command interpreter, its output in the log file.
void runCommander(QWidget* owner, const QString& command);

} // namespace tarven::launch
