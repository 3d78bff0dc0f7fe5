// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/see_page.h"

#include "pages/page_parts.h"
#include "platform/controls/code_editing.h"
#include "platform/controls/scintilla_edit.h"

#include <QVBoxLayout>

namespace tarven::pages {

SeePage::SeePage(QWidget* page) : QObject(page), page_(page) {
    veer = named(new ScintillaEdit(page), "veer");
    veer->setRefusesEdits(true);
    freeWindowKeys(*veer);
    veer->setWrapMode(QsciScintilla::WrapWord);
    // After the wrap mode, which sets the scroll bars' policies of its own.
    veer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    veer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    veer->setFrameShape(QFrame::Box);
    QPalette palette = veer->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Inactive, QPalette::Window));
    veer->setPalette(palette);
}

void SeePage::markEditedFile(bool edited) {
    veer->setFrameShape(edited ? QFrame::Box : QFrame::NoFrame);
}

void SeePage::layOut() {
    column(page_)->addWidget(veer);
}

} // namespace tarven::pages
