// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/shell/command_interpreter.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tarven::launch {

// What every launcher that hands its script to the shell does: writes the script afresh under
// its name into the working directory (writeScript; nothing is started when that throws), then
// opens it through the shell, which returns at once.
void writeAndOpen(QWidget* owner, const QString& name, const QStringList& lines,
                  shell::ShowMode showMode);

} // namespace tarven::launch
