// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory: the "&Man" page's drive box and directory list move it, the lists
// follow it.
#include "app/shell_texts.h"
#include "app/tform1.h"

#include "pages/snip_page.h"
#include "platform/controls/file_list_box.h"

using namespace tarven;

void TForm1::dirChange(const QString& directory) {
    qclista->setDirectory(directory);
    listado->setDirectory(directory);
    snipPage_->setDirectory(directory);
    setWindowTitle(tarven::app::windowCaptionFor(directory));
}
