// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "console/console_commands.h"

#include <QObject>
#include <functional>

class QFrame;
class QPushButton;
class QWidget;

namespace tarven {
class EditBox;

namespace pages {
class LogPage;

// The "&Cmd" page's command bar `Panel3` under the log: the console box `cmd`, where Enter
// echoes the command and runs it, and "?" (`help`), which lists the commands. What a command
// reads and changes on other pages (the directory list's directory, the autosave tick) comes
// and goes through the window: it answers stateOf, and is told what a command changed.
class CmdPage : public QObject {
    Q_OBJECT
public:
    explicit CmdPage(QWidget* page);

    // What the commands read, asked for each command; without it they read an empty directory
    // and an unticked box.
    void setStateSource(std::function<console::ConsoleState()> stateOf);
    // The bar's layout and fonts, under the log, done when the page first shows.
    void layOut(LogPage& log);

    // The handlers, by their design names: Enter in the box runs its text and empties it; "?"
    // lists the commands.
    void cmdKeyPress(QObject* Sender, QChar& Key);
    void helpClick(QObject* Sender);
    // Runs one command: its answer goes to the log, line by line.
    void runCommand(const QString& command);
    void showHelp();

signals:
    // A line for the log: a command's echo or a line of its answer.
    void logged(const QString& line);
    // A command set the autosave tick to a value it did not have.
    void autosaveSet(bool on);

private:
    QWidget* page_ = nullptr;
    std::function<console::ConsoleState()> stateOf_;

    QFrame* Panel3 = nullptr;
    EditBox* cmd = nullptr;
    QPushButton* help = nullptr;
};

} // namespace pages
} // namespace tarven
