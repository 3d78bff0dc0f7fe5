// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_commands.h"

namespace tarven::console {

namespace {
const QString ok = QStringLiteral("Ok.");
}

QStringList answer(const QString& command, ConsoleState& state) {
    QStringList lines;
    if (command == u"dir") {
        lines << QStringLiteral("Dir Path \"") + state.directory + u'"';
    } else if (command == u"help" || command == u"ayuda" || command == u"sos" || command == u"h") {
        lines << helpLines();
    } else if (command == u"autosave") {
        lines << (state.autosave ? QStringLiteral("autosave 1") : QStringLiteral("autosave 0"));
    } else if (command == u"autosave 1" || command == u"autosave 0") {
        // Only two texts reach this branch, so the comparison itself is the new value: "autosave
        // 0" stores false.
        state.autosave = command == u"autosave 1";
        // The nested call sees the value just stored and takes the branch that only reads, so the
        // recursion stops there. It adds its own "Ok.", so "autosave 1" gives three lines:
        // "autosave 1", "Ok.", "Ok.".
        lines << answer(QStringLiteral("autosave"), state);
    } else {
        lines << command + QStringLiteral(" unknom action.");
    }
    lines << ok;
    return lines;
}

QStringList helpLines() {
    return {
        QStringLiteral("Help:"),
        QStringLiteral(" dir         : see actual dir"),
        QStringLiteral(" dir <name>  : sets actual dir"),
        QStringLiteral(" find <name> : find <name> in data"),
        QStringLiteral(" qcc         : compile proyect"),
        QStringLiteral(" qcc <name>  : compile <name> proyect"),
        QStringLiteral(" q           : run quake with actual proyect"),
        QStringLiteral(" q <name>    : run quake with proyect <name>"),
        QStringLiteral(" s           : save actual edit file"),
        QStringLiteral(" s <name>    : save actual edit file as <name>"),
        QStringLiteral(" quake        : read quake exe var"),
        QStringLiteral(" quake <name> : sets quake exe var"),
        QStringLiteral(" arg         : read args for quake"),
        QStringLiteral(" arg <txt>   : sets args for quake"),
        QStringLiteral(" autosave    : see autosave on change config"),
        QStringLiteral(" autosave  1 : sets autosave on change config on"),
        QStringLiteral(" save <name> : save var/cms on file"),
        QStringLiteral(" load <name> : load cmds/var from file"),
        QStringLiteral(" Sugest welcome here to ") + QStringLiteral(TARVEN_CONTACT),
        QStringLiteral(" Actual console version is only a sugest placeholder"),
    };
}

} // namespace tarven::console
