// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the window: the session's closing rules (session/closing.h) say what is written,
// kept and asked; the window answers their facts and runs their steps.
#include "app/closing.h"
#include "app/tform1.h"

#include "pages/man_page.h"
#include "pages/snip_page.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/error.h"
#include "platform/text/text_file.h"
#include "session/closing.h"
#include "session/session.h"
#include "workspace/recovery.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTextDocument>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace tarven;

QList<session::HeldText> TForm1::heldTexts() const {
    return {
        {session::HeldKind::Editor, session().editPath, editorUnsaved()},
        {session::HeldKind::ManMemo, session().manPath, manPage_->memoEdited()},
        {session::HeldKind::SnippetMemo, session().snipPath, snipPage_->memoEdited()},
    };
}

QStringList TForm1::unsavedTexts() const {
    return session::unsavedLines(heldTexts());
}

bool TForm1::saveUnsavedTexts() {
    bool saved = true;
    const QString here = workingDirectory();
    auto report = [this, &saved](const QString& reason) {
        addLog(QStringLiteral("Save fail!!: "));
        addLog(reason);
        saved = false;
    };
    for (const session::HeldText& held : heldTexts()) {
        if (!held.unsaved)
            continue;
        const session::SaveTarget target = session::saveTargetOnClose(held, here);
        if (held.kind == session::HeldKind::Editor && !target.newFile) {
            // As a switch writes it: never over another program's change.
            const session::WriteBackResult result =
                writeEditorBack(session::EditorWriteCause::Close);
            tellEditorWrite(session::afterEditorWrite(result, session().editPath));
            if (result.outcome == session::WriteBack::Failed)
                report(result.reason);
            continue;
        }
        // Through the control's file tie: the file's own line breaks, and the control knows
        // the file as written.
        FileText& text = held.kind == session::HeldKind::Editor    ? static_cast<FileText&>(*qcedit)
                         : held.kind == session::HeldKind::ManMemo ? manPage_->memoFile()
                                                                   : snipPage_->memoFile();
        if (!target.newFile) {
            // A memo's file that another program changed since was written over, and that
            // program's version was lost: the memo's text goes beside it, as at a click.
            const session::WriteBackResult result = session::writeBack(text, target.path);
            if (result.outcome == session::WriteBack::KeptBeside)
                addLog(session::keptBesideLine(target.path, result.copy,
                                               session::heldTextName(held.kind)));
            else if (result.outcome == session::WriteBack::Failed)
                report(result.reason);
            continue;
        }
        try {
            text.saveToFile(target.path);
            addLog(QStringLiteral(":: Saved: ") + target.path);
        } catch (const TarvenError& error) {
            report(error.message());
        }
    }
    return saved;
}

bool TForm1::runCloseSteps(session::CloseWay way) {
    for (const session::CloseStep step : session::closeSteps(way, autosaveTicked())) {
        switch (step) {
        case session::CloseStep::AnswerOpenQuestions:
            // A question already open (a close asked, then the shutdown's SIGTERM) would wait
            // for an answer that never comes: it is answered as its escape would be.
            for (int open = 0; open < 16; ++open) {
                auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!question)
                    break;
                question->reject();
            }
            break;
        case session::CloseStep::KeepRecoveryCopies:
            keepRecoveryCopies();
            break;
        case session::CloseStep::AutosaveEditor:
            autosaveEditor();
            break;
        case session::CloseStep::AskAboutUnsaved:
            if (!askAboutUnsaved())
                return false;
            break;
        case session::CloseStep::SaveUnsaved:
            saveUnsavedTexts();
            break;
        case session::CloseStep::KeepCopiesOnExit:
            // The program ends next: every copy asked for is on disk first.
            recoveryKeeper_->keepCopiesOnExit();
            break;
        }
    }
    return true;
}

bool TForm1::askAboutUnsaved() {
    const QStringList lost = unsavedTexts();
    if (lost.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral(":: Tarven ::"),
                    session::closeQuestion(lost),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("closeQuestion"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A text that could not be saved keeps the window open; the log says why.
        return session::closesAfter(session::CloseAnswer::Save, saveUnsavedTexts());
    case QMessageBox::Discard:
        return session::closesAfter(session::CloseAnswer::Discard, true);
    default:
        return session::closesAfter(session::CloseAnswer::Cancel, true);
    }
}

bool TForm1::readyToClose() {
    return runCloseSteps(session::CloseWay::Asked);
}

void TForm1::closeWithoutQuestion(session::CloseWay way) {
    runCloseSteps(way);
    agreeToClose();
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    const bool ready = closeAgreed_ || readyToClose();
    // A signal that came while the question was open has settled it (closeWithoutQuestion
    // agrees, and its own close is refused while this one runs).
    if (ready || closeAgreed_) {
        closeAgreed_ = false;
        event->accept();
    } else {
        event->ignore();
    }
}

namespace tarven {

namespace {
#ifdef Q_OS_UNIX
// Read end first, write end second. It carries a signal from the handler, where Qt must not be
// called, to the event loop.
int signalPipe[2] = {-1, -1};

// The byte's value has no meaning; its arrival wakes the notifier. The write's result can be
// ignored: if the pipe is full, a wake-up is already waiting.
void onTerminate(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the window is closed from the event loop.
    [[maybe_unused]] const ssize_t put = ::write(signalPipe[1], &byte, 1);
}
#endif
} // namespace

void installClosingHandlers(TForm1* window) {
    static QPointer<TForm1> target;
    const bool first = target.isNull() && !qApp->property("tarvenClosing").toBool();
    target = window;
    if (!first)
        return;
    qApp->setProperty("tarvenClosing", true);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
        if (!target)
            return;
        if (manager.allowsInteraction()) {
            const bool ready = target->readyToClose();
            manager.release();
            if (!ready)
                manager.cancel();
            else
                target->agreeToClose();
        } else {
            // No question may be asked: everything that would be lost is saved; what cannot
            // be saved is kept as a recovery copy for the next start.
            target->closeWithoutQuestion(session::CloseWay::Unasked);
        }
    });
#ifdef Q_OS_UNIX
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Nobody is there to answer a question: the terminal closed (SIGHUP), Ctrl+C (SIGINT),
        // a shutdown (SIGTERM, then SIGKILL a few seconds later).
        if (target)
            target->closeWithoutQuestion();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
#endif
}

} // namespace tarven
