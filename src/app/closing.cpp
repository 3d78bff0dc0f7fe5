// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the window: the editor is autosaved as a switch would, and any other unsaved text
// gets one question, so nothing typed is lost by a close or a session end; a signal asks
// nothing (see closeWithoutQuestion).
#include "app/closing.h"
#include "app/tform1.h"

#include "platform/controls/directory_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/plain_text.h"
#include "platform/controls/rich_edit.h"
#include "platform/error.h"
#include "platform/text/text_file.h"
#include "workspace/new_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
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

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool memoEdited(const QPlainTextEdit& memo) {
    return memo.document()->isModified() && !memo.document()->isEmpty();
}

// Where a text with no file of its own is saved: a new file of the working directory.
QString newFileFor(const QString& directory, const QString& name, const QString& extension) {
    return workspace::freeNameBeside(QDir(directory).filePath(name), extension);
}

} // namespace

QStringList TForm1::unsavedTexts() const {
    QStringList lost;
    if (qcedit->textLength() > 0 &&
        (editPath.isEmpty() ? !qcedit->holdsFileText() : qcedit->differsFromFile(editPath)))
        lost << (editPath.isEmpty() ? QStringLiteral("the editor's text (no file)")
                                    : QStringLiteral("the editor's text of ") + shown(editPath));
    if (memoEdited(*test))
        lost << (manPath.isEmpty() ? QStringLiteral("the Man memo's text (no file)")
                                   : QStringLiteral("the Man memo's text of ") + shown(manPath));
    if (memoEdited(*xxtcode))
        lost << (snipPath.isEmpty()
                     ? QStringLiteral("the snippet memo's text")
                     : QStringLiteral("the snippet memo's text of ") + shown(snipPath));
    return lost;
}

bool TForm1::saveUnsavedTexts() {
    bool saved = true;
    const QString here = dir->directory();
    auto report = [this, &saved](const QString& reason) {
        addLog(QStringLiteral("Save fail!!: "));
        addLog(reason);
        saved = false;
    };
    if (qcedit->textLength() > 0) {
        if (editPath.isEmpty()) {
            if (!qcedit->holdsFileText()) {
                try {
                    const QString path =
                        newFileFor(here, QStringLiteral("unsaved"), QStringLiteral(".qc"));
                    qcedit->saveToFile(path);
                    addLog(QStringLiteral(":: Saved: ") + path);
                } catch (const TarvenError& error) {
                    report(error.message());
                }
            }
        } else {
            QString reason;
            if (writeEditorBack(reason) == EditorWrite::Failed)
                report(reason);
        }
    }
    auto saveMemo = [&](Memo& memo, QString& path, const QString& name, const QString& ext) {
        if (!memoEdited(memo))
            return;
        try {
            const QString target = path.isEmpty() ? newFileFor(here, name, ext) : path;
            // Through the memo's file tie: the file's own line breaks, and the memo knows the
            // file as written.
            memo.saveToFile(target);
            if (path.isEmpty())
                addLog(QStringLiteral(":: Saved: ") + target);
        } catch (const TarvenError& error) {
            report(error.message());
        }
    };
    saveMemo(*test, manPath, QStringLiteral("unsaved"), QStringLiteral(".txt"));
    saveMemo(*xxtcode, snipPath, QStringLiteral("unsaved"), QStringLiteral(".snip"));
    return saved;
}

bool TForm1::readyToClose() {
    // Autosave on as at a switch: the edited file is written back without a question.
    if (auto_->isChecked())
        autosaveEditor();
    const QStringList lost = unsavedTexts();
    if (lost.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral(":: Tarven ::"),
                    QStringLiteral("Not saved:\n%1\n\nSave before closing?").arg(lost.join(u'\n')),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("closeQuestion"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A text that could not be saved keeps the window open; the log says why.
        return saveUnsavedTexts();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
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
int signalPipe[2] = {-1, -1};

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
            // No question may be asked: save everything that would be lost; what cannot be
            // saved is kept as a recovery copy for the next start.
            if (target->auto_->isChecked())
                target->autosaveEditor();
            target->saveUnsavedTexts();
            target->closeWithoutQuestion();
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
