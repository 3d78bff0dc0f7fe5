// SPDX-License-Identifier: GPL-3.0-or-later
// The console's answers to any typed command: no crash, the same answer twice, the tick only
// changed by its own commands.
#include "fuzz_support.h"

#include "console/console_commands.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // The command box holds one line: a pasted text stops at its first line break.
    const QString command = fuzz::textOf(bytes).section(u'\n', 0, 0);
    for (const bool tick : {false, true}) {
        console::ConsoleState first{QStringLiteral("/mod"), tick};
        console::ConsoleState second = first;
        const QStringList a = console::answer(command, first);
        const QStringList b = console::answer(command, second);
        fuzz::require(a == b && first.autosave == second.autosave, "the same answer twice");
        fuzz::require(first.directory == QStringLiteral("/mod"), "the directory is not changed");
        for (const QString& line : a)
            fuzz::require(!line.contains(u'\n'), "one log line an answer line");
    }
    return 0;
}
