// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/shell_actions.h"

#include "launch/run_script.h"
#include "launch/script_lines.h"
#include "platform/paths.h"
#include "platform/shell/shell_execute.h"

namespace tarven::launch {

using shell::ShowMode;

void openWithEditor(QWidget* owner, const QString& path) {
    checkQuotedPath(gonotepadBatch, path);
    writeAndOpen(owner, gonotepadBatch, gonotepadScript(path), ShowMode::Hide);
}

void shellOpen(QWidget* owner, const QString& path) {
    checkQuotedPath(goshellBatch, path);
    writeAndOpen(owner, goshellBatch, goshellScript(path), ShowMode::Hide);
}

void exploreFolder(QWidget* owner, const QString& path) {
    shell::shellExecute(owner, paths::folderPart(path), ShowMode::ShowNormal);
}

void runCommander(QWidget* owner, const QString& command) {
    // The interpreter writes the command's output there: a link in its place is not followed.
    claimOwnFile(commanderLog);
    writeAndOpen(owner, gocmdBatch, gocmdScript(command), ShowMode::ShowNormal);
}

} // namespace tarven::launch
