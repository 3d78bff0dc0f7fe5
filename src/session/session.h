// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "compile/compile_follower.h"
#include "compile/version_questions.h"
#include "session/compile_state.h"
#include "session/kept_settings.h"

#include <QObject>
#include <QString>

namespace tarven::session {

// What the user works on, without a widget: the window shows it and hands it the user's acts.
// One a window, living as long as it.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    // The files the user works on, under the names the window's handlers have always used.
    // The file the editor's text belongs to; empty when none (its text is then of no file).
    QString editPath;
    // The file the "&Man" page's memo was last loaded from or saved to; empty when none.
    QString manPath;
    // The snippet file the snippets' memo was last saved to or loaded from; empty when none.
    QString snipPath;
    // Whether the last load or write of a file operation failed. Set and cleared by the
    // operations; nothing decides on it (a failed preview says nothing about the editor's
    // text), so only the tests look at it.
    bool loadFailed = false;
    // The editor's caret before a switch: put back when the switch keeps the text.
    int savedCaret = 0;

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
