// The command box and the file lists' shell entries. Each writes its script afresh (paths from a
// file list stand in double quotes, so blanks and command separators stay part of the name) and
// hands it, or the folder, to the shell; nothing is caught.
#include "app/tform1.h"

#include "launch/script_lines.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/paths.h"
#include "platform/shell/shell_execute.h"

using namespace tarven;
using shell::ShowMode;

void TForm1::commanderKeyPress(QObject*, QChar& Key) {
    if (Key != QChar(13) || commander->text().isEmpty())
        return;
    launch::writeScript(launch::gocmdBatch, launch::gocmdScript(commander->text()));
    shell::shellExecute(this, launch::gocmdBatch, ShowMode::ShowNormal);
}

void TForm1::openwithnotepad1Click(QObject*) {
    // A name with a line break ran its second line as a command: refused before anything is
    // written or run.
    launch::checkQuotedPath(launch::gonotepadBatch, qclista->FileName());
    launch::writeScript(launch::gonotepadBatch, launch::gonotepadScript(qclista->FileName()));
    shell::shellExecute(this, launch::gonotepadBatch, ShowMode::Hide);
}

void TForm1::shellopen1Click(QObject*) {
    launch::checkQuotedPath(launch::goshellBatch, listado->FileName());
    launch::writeScript(launch::goshellBatch, launch::goshellScript(listado->FileName()));
    shell::shellExecute(this, launch::goshellBatch, ShowMode::Hide);
}

void TForm1::ExploreFolder1Click(QObject*) {
    shell::shellExecute(this, paths::folderPart(listado->FileName()), ShowMode::ShowNormal);
}
