// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of Manager laid out when each first shows, and the window's routing to the pages.
#include "app/tform1.h"
#include "pages/cmd_page.h"
#include "pages/edit_page.h"
#include "pages/go_page.h"
#include "pages/log_page.h"
#include "pages/man_page.h"
#include "pages/results_page.h"
#include "pages/see_page.h"
#include "pages/snip_page.h"

#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/result_entry.h"

using namespace tarven;

// Each page but "&GO!" is made in two steps. Its constructor makes every control with its
// final parent, texts and state, so the controls are valid from the start. Its lay-out function
// gives the controls their layout and fonts when the page first shows, before it paints
// (layOutWhenShown): the first frame draws only the "&GO!" page, and a font's first use costs
// its load, a layout the size of every control in it.

void TForm1::layOutManPage(QWidget* /*page*/) {
    manPage_->layOut();
}

void TForm1::buildEditPage(QWidget* page) {
    editPage_ = new pages::EditPage(page);
    qcedit = &editPage_->editor();
}

void TForm1::layOutEditPage(QWidget*) {
    editPage_->layOut();
}

void TForm1::layOutSeePage(QWidget* /*page*/) {
    seePage_->layOut();
}

void TForm1::layOutSnipPage(QWidget* /*page*/) {
    snipPage_->layOut();
}

void TForm1::layOutCmdPage(QWidget* /*page*/) {
    cmdPage_->layOut(*logPage_);
}

// ---- The "&Results" page ----

void TForm1::showResults(const QString& summary, const QList<tarven::ResultEntry>& entries,
                         bool show) {
    resultsPage_->showResults(summary, entries);
    if (show)
        showManagerPage(PageResults);
}

void TForm1::openNextResult(int step) {
    resultsPage_->openNext(step);
}

ScintillaEdit* TForm1::shownCodeView() const {
    if (Manager->currentIndex() == PageSee)
        return &seePage_->preview();
    if (Manager->currentIndex() == PageEdit)
        return qcedit;
    return nullptr;
}
