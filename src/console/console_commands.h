// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// The console's answers, apart from the window: what a command writes to the log, in order.
namespace tarven::console {

// What a command may read and change.
struct ConsoleState {
    QString directory;     // the directory of the directory list
    bool autosave = false; // the "autosave edit" tick
};

// The lines a command text writes after its echo. The text is compared whole, byte for byte:
// no trimming and no change of case, so "Dir" and " dir" are unknown actions. The two setting
// commands change state.autosave and then answer as "autosave" does, one level down.
QStringList answer(const QString& command, ConsoleState& state);

// The twenty lines of the help listing.
QStringList helpLines();

} // namespace tarven::console
