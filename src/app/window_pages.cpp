// SPDX-License-Identifier: GPL-3.0-or-later
// Construction of the pages of Manager, one function a page, in the order of the window design.
#include "app/shell_texts.h"
#include "app/tform1.h"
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
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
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
    HeaderControl2 = panel(page, "HeaderControl2");
    HeaderControl2->setFixedHeight(22);
    findedit = named(new EditBox(HeaderControl2), "findedit");
    findedit->setFixedWidth(121);
    findedit->setToolTip(QStringLiteral("Text to find from top."));
    com = named(new DefinitionBox(HeaderControl2), "com");
    com->setFixedWidth(561);

    qcedit = named(new ScintillaEdit(page), "qcedit");
    qcedit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    qcedit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The colouring's black, blue and green are drawn for a light page: under a dark desktop
    // palette the editor keeps its own white one, or the code would be black on dark grey. The
    // text colours go with it: the bars over the editor inherit this palette, and the dark
    // theme's light text would vanish in their white fields.
    QPalette light = qcedit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        light.setColor(group, QPalette::Base, Qt::white);
        light.setColor(group, QPalette::Text, Qt::black);
        light.setColor(group, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    }
    light.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    qcedit->setPalette(light);

    Panel9 = panel(page, "Panel9");
    Panel9->setFixedHeight(25);
    editbar = named(new QStatusBar(Panel9), "editbar");
    editbar->setSizeGripEnabled(false);
    Panel11 = panel(Panel9, "Panel11");
    Panel11->setFixedWidth(643);
    Panel11->setFrameShape(QFrame::Panel);
    Panel11->setFrameShadow(QFrame::Sunken);
    num = named(new EditBox(Panel11), "num");
    num->setFixedWidth(73);
    syntaxcolor = named(new QPushButton(QStringLiteral("syntaxcolor"), Panel11), "syntaxcolor");
    syntaxcolor->setFixedSize(25, 9);
    refresh = named(new QPushButton(QStringLiteral("refresh"), Panel11), "refresh");
    Button7 = named(new QPushButton(QStringLiteral("Go!"), Panel11), "Button7");
    Label1 = named(new QLabel(QStringLiteral("HEAD"), Panel11), "Label1");
    uptext = named(new EditBox(Panel11), "uptext");
    uptext->setFixedWidth(177);
    Label4 = named(new QLabel(QStringLiteral("CMD"), Panel11), "Label4");
    commander = named(new EditBox(Panel11), "commander");
    commander->setFixedWidth(121);
}

void TForm1::layOutEditPage(QWidget* page) {
    findedit->setFont(designFont(QStringLiteral("Arial"), 9));
    com->setFont(designFont(QStringLiteral("Terminal"), 9, Weight::Bold));
    com->setStyleSheet(QStringLiteral("QComboBox { color: black; background: silver; }"));
    qcedit->setFont(designFont(QStringLiteral("Lucida Console"), 9));
    Button7->setFont(designFont(QStringLiteral("Lucida Console"), 9));
    Label1->setFont(designFont(QStringLiteral("Arial"), 9));
    Label4->setFont(designFont(QStringLiteral("Arial"), 9));
    commander->setFont(designFont(QStringLiteral("Arial"), 9, Weight::Bold));

    QHBoxLayout* top = row(HeaderControl2);
    top->addWidget(findedit);
    top->addWidget(com);
    top->addStretch(1);
    QHBoxLayout* tools = row(Panel11);
    tools->setContentsMargins(2, 1, 2, 1);
    tools->setSpacing(3);
    for (QWidget* w : {static_cast<QWidget*>(num), static_cast<QWidget*>(syntaxcolor),
                       static_cast<QWidget*>(refresh), static_cast<QWidget*>(Button7),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(uptext),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(commander)})
        tools->addWidget(w);
    tools->addStretch(1);
    QHBoxLayout* bottom = row(Panel9);
    bottom->addWidget(editbar, 1);
    bottom->addWidget(Panel11);
    QVBoxLayout* layout = column(page);
    layout->addWidget(HeaderControl2);
    layout->addWidget(qcedit, 1);
    layout->addWidget(Panel9);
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
