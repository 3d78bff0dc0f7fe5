// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Edit" page's controls: made in the order of the window design, laid out when the page
// first shows, and wired to the page's own handlers (edit_page_tools.cpp) or its signals.
#include "pages/edit_page.h"

#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/fonts.h"
#include "platform/guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tarven::pages {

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

template <class Layout> Layout* tight(QWidget* owner) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

EditPage::EditPage(QWidget* page) : QObject(page), page_(page) {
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

    bindEvents();
}

void EditPage::layOut() {
    if (laidOut_)
        return;
    laidOut_ = true;
    findedit->setFont(designFont(QStringLiteral("Arial"), 9));
    com->setFont(designFont(QStringLiteral("Terminal"), 9, Weight::Bold));
    com->setStyleSheet(QStringLiteral("QComboBox { color: black; background: silver; }"));
    qcedit->setFont(designFont(QStringLiteral("Lucida Console"), 9));
    Button7->setFont(designFont(QStringLiteral("Lucida Console"), 9));
    Label1->setFont(designFont(QStringLiteral("Arial"), 9));
    Label4->setFont(designFont(QStringLiteral("Arial"), 9));
    commander->setFont(designFont(QStringLiteral("Arial"), 9, Weight::Bold));

    auto* top = tight<QHBoxLayout>(HeaderControl2);
    top->addWidget(findedit);
    top->addWidget(com);
    top->addStretch(1);
    auto* tools = tight<QHBoxLayout>(Panel11);
    tools->setContentsMargins(2, 1, 2, 1);
    tools->setSpacing(3);
    for (QWidget* w : {static_cast<QWidget*>(num), static_cast<QWidget*>(syntaxcolor),
                       static_cast<QWidget*>(refresh), static_cast<QWidget*>(Button7),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(uptext),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(commander)})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* bottom = tight<QHBoxLayout>(Panel9);
    bottom->addWidget(editbar, 1);
    bottom->addWidget(Panel11);
    auto* layout = tight<QVBoxLayout>(page_);
    layout->addWidget(HeaderControl2);
    layout->addWidget(qcedit, 1);
    layout->addWidget(Panel9);
}

void EditPage::bindEvents() {
    QWidget* owner = page_;
    auto onKeyPress = [this, owner](EditBox* box, void (EditPage::*handler)(QChar)) {
        connectGuarded(box, &EditBox::keyPressed, owner,
                       [this, handler](QChar key) { (this->*handler)(key); });
    };
    connectGuarded(com, &DefinitionBox::changed, owner, [this] { codeChange(); });
    connectGuarded(com, &DefinitionBox::entered, owner, [this] { codeChange(); });
    connectGuarded(com, &DefinitionBox::clicked, owner, [this] { comClick(); });
    connectGuarded(com, &DefinitionBox::keyPressed, owner, [this](QChar key) { comKeyPress(key); });
    onKeyPress(findedit, &EditPage::findeditKeyPress);
    onKeyPress(num, &EditPage::numKeyPress);
    onKeyPress(uptext, &EditPage::uptextKeyPress);
    onKeyPress(commander, &EditPage::commanderKeyPress);
    connectGuarded(syntaxcolor, &QPushButton::clicked, owner, [this] { syntaxcolorClick(); });
    connectGuarded(refresh, &QPushButton::clicked, owner, [this] { emit refreshClicked(); });
    connectGuarded(Button7, &QPushButton::clicked, owner, [this] { emit goClicked(); });

    connectGuarded(qcedit, &ScintillaEdit::keyDown, owner, [this] { codexKeyDown(); });
    connectGuarded(qcedit, &ScintillaEdit::keyPressed, owner, [this] { codexKeyPress(); });
    connectGuarded(qcedit, &ScintillaEdit::mouseDown, owner, [this] { codexMouseDown(); });
    connectGuarded(qcedit, &ScintillaEdit::mouseUp, owner,
                   [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint) {
                       codexMouseUp(button, modifiers);
                   });
    connectGuarded(qcedit, &ScintillaEdit::documentContentsChange, owner,
                   [this] { emit textChanged(); });
}

} // namespace tarven::pages
