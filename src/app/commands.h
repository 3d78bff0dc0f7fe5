// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's keyboard commands, one row each: every shortcut of the program is made from this
// table, so a command exists once and a test can see that no two of them share a key.
#include <QKeySequence>
#include <QList>
#include <QString>

class TForm1;

namespace tarven::app {

// Where a command's keys act. A window-wide key reaches every page and control, so it meets
// every other scope; the others meet only the window's and their own.
enum class CommandScope {
    Window,    // anywhere in the window
    EditPage,  // anywhere while the "&Edit" page shows
    Editor,    // while the editor has the focus
    HelpPage,  // anywhere while the "&Help" page shows
    CodePages, // anywhere while the "&Edit" or the "&See" page shows, on the code view there
};

struct Command {
    // The shortcut's object name, by which tests and tools find it.
    const char* id;
    // As the README's tables of keys write the keys and the place.
    const char* keysText;
    const char* whereText;
    QList<QKeySequence> keys;
    CommandScope scope;
    void (*run)(TForm1&);
};

const QList<Command>& commands();

// True when a key bound in both scopes could reach both commands at once.
bool scopesMeet(CommandScope a, CommandScope b);

// Makes the shortcuts of every command of the table on the window.
void bindCommands(TForm1& form);

} // namespace tarven::app
