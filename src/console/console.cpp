// SPDX-License-Identifier: GPL-3.0-or-later
// The command console: the input box echoes a command into the log and runs it.
#include "app/tform1.h"

#include "console/console_commands.h"
#include "pages/man_page.h"
#include "platform/controls/edit_box.h"

void TForm1::cmdKeyPress(QObject* /*Sender*/, QChar& Key) {
    if (Key != tarven::enterKey)
        return;
    const QString command = cmd->text();
    if (command.isEmpty())
        return;
    addLog(QStringLiteral("> ") + command);
    runCommand(command);
    cmd->clear();
}

void TForm1::runCommand(const QString& command) {
    tarven::console::ConsoleState state{workingDirectory(), autosaveTicked()};
    const QStringList lines = tarven::console::answer(command, state);
    // The box has no event bound, so setting the tick runs nothing else.
    manPage_->setAutosave(state.autosave);
    for (const QString& line : lines)
        addLog(line);
}

void TForm1::showHelp() {
    for (const QString& line : tarven::console::helpLines())
        addLog(line);
}

void TForm1::helpClick(QObject* /*Sender*/) {
    showHelp();
}
