// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler and game launchers: each click writes its script afresh into the working
// directory and hands it to the shell, or, for a compiler, runs it and follows it (see
// compileScript). Nothing is caught: a script that cannot be written ends the click in the
// default error box, before anything is started.
#include "app/tform1.h"
#include "pages/go_page.h"

#include "launch/script_lines.h"
#include "platform/controls/edit_box.h"
#include "platform/shell/shell_execute.h"

using namespace tarven;
using shell::ShowMode;

// The header's "QCC!" (qccarranca): the window design binds its click to this name.
void TForm1::Button6Click(QObject*) {
    reenterWorkingDirectory();
    writeQccBatch();
    launch::claimOwnFile(launch::compileLog);
    compileScript(launch::qccBatch);
}

void TForm1::writeQccBatch() {
    launch::writeScript(launch::qccBatch, launch::qccScript());
}

void TForm1::goClick(QObject*) {
    reenterWorkingDirectory();
    const launch::GameSettings settings{
        goPage_->field(QStringLiteral("namequake")), goPage_->field(QStringLiteral("namemod")),
        goPage_->field(QStringLiteral("argquake")), goPage_->field(QStringLiteral("quakepath"))};
    launch::writeScript(launch::goquakeBatch, launch::goquakeScript(settings));
    startGame(launch::goquakeBatch);
}

// The "&GO!" page's own "QCC!": the compiler named on the page, followed as for "QCC!".
void TForm1::qccPageClick(QObject*) {
    reenterWorkingDirectory();
    launch::writeScript(launch::goqccBatch,
                        launch::goqccScript(goPage_->field(QStringLiteral("nameqcc")),
                                            goPage_->field(QStringLiteral("argqcc"))));
    launch::claimOwnFile(launch::compileLog);
    compileScript(launch::goqccBatch);
}
