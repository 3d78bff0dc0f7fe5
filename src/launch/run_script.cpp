// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/run_script.h"

#include "launch/script_lines.h"
#include "platform/shell/shell_execute.h"

namespace tarven::launch {

void writeAndOpen(QWidget* owner, const QString& name, const QStringList& lines,
                  shell::ShowMode showMode) {
    writeScript(name, lines);
    shell::shellExecute(owner, name, showMode);
}

} // namespace tarven::launch
