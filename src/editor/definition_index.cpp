// SPDX-License-Identifier: GPL-3.0-or-later
// The definition index of the Edit page: the drop-down of the editor's definition lines.
#include "app/tform1.h"

#include "editor/index_filter.h"
#include "pages/edit_page.h"
#include "platform/controls/scintilla_edit.h"

void TForm1::buildIndex() {
    // The text is read once and the list replaced in one step; the box raises no event for it.
    editPage_->showIndex(tarven::editor::definitionIndex(qcedit->plainText()));
}

void TForm1::addIndexEntry(QString line) {
    if (std::optional<QString> entry = tarven::editor::indexEntry(std::move(line)))
        editPage_->appendIndexEntry(*entry);
}

void TForm1::codeChange(QObject*) {
    buildIndex();
}
