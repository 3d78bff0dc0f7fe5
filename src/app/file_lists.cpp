// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory: the drive box and the directory list move it, the lists follow it.
#include "app/shell_texts.h"
#include "app/tform1.h"

#include "platform/controls/directory_list_box.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/file_list_box.h"

using namespace tarven;

void TForm1::driveChange(QObject* /*Sender*/) {
    dir->setDrive(drive->drive());
}

void TForm1::dirChange(QObject* /*Sender*/) {
    listado->setDirectory(dir->directory());
    xxtfilebox->setDirectory(dir->directory());
    drive->showDriveOf(dir->directory());
    setWindowTitle(tarven::app::windowCaptionFor(dir->directory()));
}
