// SPDX-License-Identifier: GPL-3.0-or-later
// Construction of the pages of Manager, one function a page, in the order of the window design.
#include "app/shell_texts.h"
#include "app/tform1.h"
#include "pages/edit_page.h"
#include "pages/go_page.h"
#include "pages/log_page.h"
#include "pages/man_page.h"
#include "pages/snip_page.h"

#include "platform/controls/code_editing.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/fonts.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tarven;

namespace {

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* row(QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QFont systemBold() {
    return designFont(QStringLiteral("System"), 9, Weight::Bold);
}

} // namespace

// Each page but "&GO!" is made in two steps. Its build function makes every control with its
// final parent, texts and state, so the members are valid from the start. Its lay-out function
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

void TForm1::buildSeePage(QWidget* page) {
    veer = named(new ScintillaEdit(page), "veer");
    // The preview refuses edits itself: read-only would belong to its document.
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

void TForm1::layOutSeePage(QWidget* page) {
    column(page)->addWidget(veer);
}

void TForm1::layOutSnipPage(QWidget* /*page*/) {
    snipPage_->layOut();
}

void TForm1::buildCmdPage(QWidget* page) {
    logPage_ = new pages::LogPage(page, app::consoleStartLines(), app::consoleLogCap);

    Panel3 = panel(page, "Panel3");
    Panel3->setFixedHeight(24);
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Sunken);
    Panel3->setAutoFillBackground(true);
    QPalette silver = Panel3->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Panel3->setPalette(silver);
    cmd = named(new EditBox(Panel3), "cmd");
    cmd->setFixedWidth(525);
    QPalette cmdPalette = cmd->palette();
    cmdPalette.setColor(QPalette::Base, QColor(192, 192, 192));
    cmd->setPalette(cmdPalette);
    help = named(new QPushButton(QStringLiteral("?"), Panel3), "help");
    // 25 wide as designed; a 25-pixel height would stick out of the 24-pixel bar and lose
    // its lower edge, so it takes the bar's height inside the bevel.
    help->setFixedSize(25, 22);
}

void TForm1::layOutCmdPage(QWidget* page) {
    cmd->setFont(systemBold());
    help->setFont(designFont(QStringLiteral("MS Sans Serif"), 14, Weight::Bold));

    QHBoxLayout* bar = row(Panel3);
    bar->addWidget(cmd);
    bar->addWidget(help);
    bar->addStretch(1);
    QVBoxLayout* layout = column(page);
    logPage_->layOut(layout, 1);
    layout->addWidget(Panel3);
}
