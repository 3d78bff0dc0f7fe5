// SPDX-License-Identifier: GPL-3.0-or-later
// The command box and the file lists' shell entries. Each writes its script afresh (paths from a
// file list stand in double quotes, so blanks and command separators stay part of the name) and
// hands it, or the folder, to the shell; nothing is caught.
#include "app/tform1.h"

#include "launch/run_script.h"
#include "launch/script_lines.h"
#include "platform/controls/file_list_box.h"
#include "platform/paths.h"
#include "platform/shell/shell_execute.h"

using namespace tarven;
using shell::ShowMode;

void TForm1::runCommander(const QString& command) {
    reenterWorkingDirectory();
    // The interpreter writes the command's output there: a link in its place is not followed.
    launch::claimOwnFile(launch::commanderLog);
    launch::writeAndOpen(this, launch::gocmdBatch, launch::gocmdScript(command),
                         ShowMode::ShowNormal);
}

void TForm1::openwithnotepad1Click(QObject*) {
    reenterWorkingDirectory();
    // A name a script line cannot carry whole is refused before anything is written or run.
    launch::checkQuotedPath(launch::gonotepadBatch, qclista->FileName());
    launch::writeAndOpen(this, launch::gonotepadBatch, launch::gonotepadScript(qclista->FileName()),
                         ShowMode::Hide);
}

void TForm1::shellopen1Click(QObject*) {
    reenterWorkingDirectory();
    launch::checkQuotedPath(launch::goshellBatch, listado->FileName());
    launch::writeAndOpen(this, launch::goshellBatch, launch::goshellScript(listado->FileName()),
                         ShowMode::Hide);
}

void TForm1::ExploreFolder1Click(QObject*) {
    shell::shellExecute(this, paths::folderPart(listado->FileName()), ShowMode::ShowNormal);
}
