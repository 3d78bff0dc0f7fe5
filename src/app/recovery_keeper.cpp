// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recovery_keeper.h"

#include "platform/error.h"
#include "platform/run_then.h"
#include "platform/text/text_file.h"
#include "workspace/recovery.h"

#include <QDir>
#include <QScopedValueRollback>
#include <QTimer>

namespace tarven::app {

using workspace::RecoveredText;
using workspace::RecoveryKind;

namespace {

// Long enough that typing is not written at every key, short enough that a crash loses little.
constexpr int recoveryDelayMs = 3000;

RecoveryKind recoveryKindOf(session::HeldKind kind) {
    switch (kind) {
    case session::HeldKind::Editor:
        return RecoveryKind::Editor;
    case session::HeldKind::ManMemo:
        return RecoveryKind::ManMemo;
    case session::HeldKind::SnippetMemo:
        return RecoveryKind::SnippetMemo;
    }
    return RecoveryKind::Editor;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(RecoveryHost& host, QObject* parent)
    : QObject(parent), host_(host), session_(std::make_unique<workspace::RecoverySession>()) {
    // One thread: the copies are written and removed in the order they were asked for, so a
    // save's removal is never overtaken by the write of the text before it.
    pool_.setObjectName(QStringLiteral("recovery copies"));
    pool_.setMaxThreadCount(1);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(recoveryDelayMs);
    connect(timer_, &QTimer::timeout, this, &RecoveryKeeper::keepCopies);
}

RecoveryKeeper::~RecoveryKeeper() {
    pool_.waitForDone();
}

void RecoveryKeeper::edited() {
    if (!timer_->isActive())
        timer_->start();
}

void RecoveryKeeper::setDelay(int ms) {
    timer_->setInterval(ms);
}

void RecoveryKeeper::keepCopiesOnExit() {
    session_->setKeepOnExit(true);
    pool_.waitForDone();
}

void RecoveryKeeper::keepCopies() {
    timer_->stop();
    const QString here = host_.workingDirectory();
    // The texts are taken here; their bytes are made and written to disk on the pool (a few
    // megabytes cost the window milliseconds a pass otherwise).
    struct Step {
        RecoveryKind kind;
        bool keep;
        QString path;
        QString text;
    };
    QList<Step> steps;
    for (const session::HeldText& held : host_.heldTexts()) {
        const RecoveryKind kind = recoveryKindOf(held.kind);
        if (held.unsaved) {
            held_.insert(int(kind));
            steps << Step{kind, true, held.path, host_.heldTextOf(held.kind)};
        } else if (held_.remove(int(kind))) {
            steps << Step{kind, false, {}, {}};
        }
    }
    if (steps.isEmpty())
        return;
    runThen(
        pool_, this,
        [session = session_.get(), here, steps = std::move(steps)] {
            QString failure;
            for (const Step& step : steps) {
                if (!step.keep) {
                    session->drop(step.kind);
                    continue;
                }
                try {
                    session->keep(step.kind, step.path, here, step.text);
                } catch (const TarvenError& error) {
                    if (failure.isEmpty())
                        failure = error.message();
                }
            }
            return failure;
        },
        [this](const QString& failure) {
            // Said once, not at every edit: the texts are then only in the window.
            if (failure != failure_ && !failure.isEmpty())
                host_.log(QStringLiteral(":: No recovery copy: ") + failure);
            failure_ = failure;
        });
}

bool RecoveryKeeper::offer(const RecoveredText& copy) {
    // The restore's own switch to the file must not ask about the same copy again.
    const QScopedValueRollback<bool> offering(offering_, true);
    QString fileText;
    bool fileRead = false;
    if (!copy.filePath.isEmpty()) {
        try {
            fileText = text::loadTextFile(copy.filePath, text::Limits::Editable).text;
            fileRead = true;
        } catch (const TarvenError&) {
        }
        // Nothing to restore: the file holds the text (it was saved after the copy).
        if (fileRead && fileText == copy.text) {
            workspace::RecoverySession::remove(copy);
            return false;
        }
    }
    const RecoveryAnswer answer =
        host_.askAboutCopy(workspace::describeRecovery(copy, fileRead ? &fileText : nullptr));
    if (answer == RecoveryAnswer::Discard) {
        workspace::RecoverySession::remove(copy);
        return false;
    }
    if (answer != RecoveryAnswer::Restore || !host_.restoreCopy(copy, fileRead))
        return false;
    // The text is this run's now: its own copy first, then the old one goes (after it, on the
    // same thread).
    keepCopies();
    runThen(
        pool_, this,
        [copy] {
            workspace::RecoverySession::remove(copy);
            return 0;
        },
        [](int) {});
    host_.log(QStringLiteral(":: Restored: ") + QDir::toNativeSeparators(copy.filePath));
    return true;
}

void RecoveryKeeper::offerLeftOver() {
    // A signal may have ended the run before the start got here: no question then.
    if (!host_.mayAsk())
        return;
    QStringList refused;
    const QList<RecoveredText> copies = session_->leftOver(&refused);
    for (const QString& why : refused)
        host_.log(QStringLiteral(":: Recovery copy not offered: ") + why);
    QList<RecoveryKind> restored;
    for (const RecoveredText& copy : copies) {
        // One text a control: a second restore would replace the first.
        if (restored.contains(copy.kind) || !host_.mayAsk())
            continue;
        if (offer(copy))
            restored << copy.kind;
    }
}

void RecoveryKeeper::offerLeftOverOf(RecoveryKind kind, const QString& path) {
    if (offering_)
        return;
    const QList<RecoveredText> copies = session_->leftOverFor(kind, path);
    if (!copies.isEmpty())
        offer(copies.first());
}

} // namespace tarven::app
