// SPDX-License-Identifier: GPL-3.0-or-later
// The definition index of the "&Edit" page: the drop-down of the editor's definition lines.
#include "pages/edit_page.h"

#include "editor/index_filter.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/scintilla_edit.h"

namespace tarven::pages {

void EditPage::buildIndex() {
    // The text is read once and the list replaced in one step; the box raises no event for it.
    com->setEntries(editor::definitionIndex(qcedit->plainText()));
}

void EditPage::addIndexEntry(QString line) {
    if (std::optional<QString> entry = editor::indexEntry(std::move(line)))
        com->appendEntry(*entry);
}

void EditPage::showIndex(const QStringList& entries) {
    com->setEntries(entries);
}

void EditPage::codeChange() {
    buildIndex();
}

} // namespace tarven::pages
