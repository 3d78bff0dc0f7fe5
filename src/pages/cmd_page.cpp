// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/cmd_page.h"

#include "pages/log_page.h"
#include "pages/page_parts.h"
#include "platform/controls/edit_box.h"
#include "platform/fonts.h"
#include "platform/guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarven::pages {

CmdPage::CmdPage(QWidget* page) : QObject(page), page_(page) {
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

    connectGuarded(cmd, &EditBox::keyPressed, page, [this](QChar key) { cmdKeyPress(cmd, key); });
    connectGuarded(help, &QPushButton::clicked, page, [this] { helpClick(help); });
}

void CmdPage::setStateSource(std::function<console::ConsoleState()> stateOf) {
    stateOf_ = std::move(stateOf);
}

void CmdPage::layOut(LogPage& log) {
    cmd->setFont(systemBold());
    help->setFont(designFont(QStringLiteral("MS Sans Serif"), 14, Weight::Bold));

    QHBoxLayout* bar = row(Panel3);
    bar->addWidget(cmd);
    bar->addWidget(help);
    bar->addStretch(1);
    QVBoxLayout* layout = column(page_);
    log.layOut(layout, 1);
    layout->addWidget(Panel3);
}

void CmdPage::cmdKeyPress(QObject* /*Sender*/, QChar& Key) {
    if (Key != enterKey)
        return;
    const QString command = cmd->text();
    if (command.isEmpty())
        return;
    emit logged(QStringLiteral("> ") + command);
    runCommand(command);
    cmd->clear();
}

void CmdPage::runCommand(const QString& command) {
    console::ConsoleState state = stateOf_ ? stateOf_() : console::ConsoleState{};
    const bool ticked = state.autosave;
    const QStringList lines = console::answer(command, state);
    if (state.autosave != ticked)
        emit autosaveSet(state.autosave);
    for (const QString& line : lines)
        emit logged(line);
}

void CmdPage::showHelp() {
    for (const QString& line : console::helpLines())
        emit logged(line);
}

void CmdPage::helpClick(QObject* /*Sender*/) {
    showHelp();
}

} // namespace tarven::pages
