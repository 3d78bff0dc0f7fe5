// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "compile/compile_follower.h"
#include "compile/version_questions.h"
#include "session/compile_state.h"
#include "session/kept_settings.h"

#include <QObject>

namespace tarven::session {

// What the user works on, without a widget: the window shows it and hands it the user's acts.
// One a window, living as long as it.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    KeptSettings& keptSettings() { return kept_; }
    const KeptSettings& keptSettings() const { return kept_; }

    // The compile loop: its state, the worker that follows a compile, and the versions of the
    // compilers asked.
    CompileState& compileState() { return compile_; }
    const CompileState& compileState() const { return compile_; }
    compile::CompileFollower& follower() { return *follower_; }
    compile::VersionQuestions& versions() { return *versions_; }

private:
    KeptSettings kept_;
    CompileState compile_;
    compile::CompileFollower* follower_;
    compile::VersionQuestions* versions_;
};

} // namespace tarven::session
