// SPDX-License-Identifier: GPL-3.0-or-later
// The real window in a process of its own, so that a test can run it under strace, a file-size
// limit, another user, or kill it at any instant:
//   fault_driver DIR COMMAND...
// starts the window in DIR and runs the commands in order with real mouse and key events:
//   switch NAME     double click NAME in the QC list (the autosave, then the load)
//   refresh         click "refresh"
//   type TEXT       Ctrl+Home in the editor, then TEXT typed there
//   save            Ctrl+S in the editor
//   untick          untick "autosave edit"
//   man NAME        click NAME in the All list (loads the Man memo)
//   mantype TEXT    Ctrl+Home in the Man memo, then TEXT typed there
//   saveman         click "Save Man -->"
//   snip NAME TEXT  TEXT into the snippet memo, NAME into its name field, click "save as ..."
//   cycle N A B     N times: a mark typed into the editor, then a switch to the other of A and B
//   disturb NAME HOW  what another program does to NAME meanwhile: "changed" (new bytes),
//                   "deleted", "directory", "fifo", "devfull" (a link to /dev/full)
//   begin, end      marks for the trace: an access() of "/tarven-fault-begin" or "-end"; with
//                   TARVEN_FAULT_WAIT_AT_BEGIN set, "waiting at begin" is printed to stderr
//                   before the begin mark and one byte read from stdin (sent once a tracer
//                   holds the window's thread, or a limit is set)
//   recoverydelay MS  recovery copies written MS milliseconds after an edit
//   answer A        later message boxes answered A: "yes", "discard" or "cancel"
//   offer           the left-over texts of earlier runs offered, as at the program's start
//   wait            the program's signal handlers installed, "waiting" printed to stderr, then
//                   the event loop runs until the window closes
// A message box is answered Cancel. Then prints every log line written after the start
// ("log LINE"), every box's text ("box TEXT"), "editPath PATH", the editor's text and the Man
// memo's as file bytes in hex ("editor HEX", "man HEX"). A cycle prints "cycle K" to stderr as it
// starts, so that a killer can follow.
#include "app/closing.h"
#include "app/tform1.h"
#include "platform/application.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"
#include "session/session.h"
#include "support/fixtures.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarven;

namespace {

void typeAtStart(QWidget* widget, const QString& text) {
    QTest::keyClick(widget, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
}

void mark(const char* path) {
    (void)::access(path, F_OK);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarven::setApplicationNames();
    const QStringList args = QApplication::arguments();
    const bool waitAtBegin = qEnvironmentVariableIsSet("TARVEN_FAULT_WAIT_AT_BEGIN");
    if (args.size() < 2)
        return 64;
    QDir::setCurrent(args.at(1));
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    if (!QTest::qWaitForWindowExposed(&form))
        return 70;
    const int startLines = form.findChild<Memo*>(QStringLiteral("log"))->document()->blockCount();
    // A question is answered "Cancel", the answer that loses nothing, and reported.
    test::MessageBoxAnswerer answerer(QMessageBox::Cancel);

    for (int i = 2; i < args.size(); ++i) {
        const QString& command = args.at(i);
        auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                std::exit(64);
            return args.at(++i);
        };
        if (command == QLatin1String("switch")) {
            test::doubleClickEntry(ui(form).qclista, next());
        } else if (command == QLatin1String("refresh")) {
            QTest::mouseClick(ui(form).refresh, Qt::LeftButton);
        } else if (command == QLatin1String("type")) {
            typeAtStart(ui(form).qcedit, next());
        } else if (command == QLatin1String("save")) {
            QTest::keyClick(ui(form).qcedit, Qt::Key_S, Qt::ControlModifier);
        } else if (command == QLatin1String("untick")) {
            ui(form).auto_->setChecked(false);
        } else if (command == QLatin1String("man")) {
            test::clickEntry(ui(form).listado, next());
        } else if (command == QLatin1String("mantype")) {
            typeAtStart(ui(form).test, next());
        } else if (command == QLatin1String("saveman")) {
            QTest::mouseClick(ui(form).salvaman, Qt::LeftButton);
        } else if (command == QLatin1String("snip")) {
            const QString name = next();
            const QString text = next();
            ui(form).xxtcode->setPlainText(text);
            ui(form).xxtfile->setText(name);
            QTest::mouseClick(ui(form).salvaxss, Qt::LeftButton);
        } else if (command == QLatin1String("cycle")) {
            const int count = next().toInt();
            const QString names[2] = {next(), next()};
            for (int k = 0; k < count; ++k) {
                std::fprintf(stderr, "cycle %d\n", k);
                std::fflush(stderr);
                typeAtStart(ui(form).qcedit, QStringLiteral("c%1 ").arg(k));
                test::doubleClickEntry(ui(form).qclista, names[(k + 1) % 2]);
            }
        } else if (command == QLatin1String("disturb")) {
            const QByteArray name = QFile::encodeName(next());
            const QString how = next();
            ::unlink(name.constData());
            bool done = true;
            if (how == QLatin1String("changed")) {
                QFile file(QString::fromLocal8Bit(name));
                done = file.open(QIODevice::WriteOnly) &&
                       file.write("// changed by another program\r\n") > 0;
            } else if (how == QLatin1String("directory")) {
                done = ::mkdir(name.constData(), 0755) == 0;
            } else if (how == QLatin1String("fifo")) {
                done = ::mkfifo(name.constData(), 0644) == 0;
            } else if (how == QLatin1String("devfull")) {
                done = ::symlink("/dev/full", name.constData()) == 0;
            }
            if (!done)
                return 66;
        } else if (command == QLatin1String("recoverydelay")) {
            form.recoveryKeeper().setDelay(next().toInt());
        } else if (command == QLatin1String("answer")) {
            const QString answer = next();
            answerer.setAnswer(answer == QLatin1String("yes")       ? QMessageBox::Yes
                               : answer == QLatin1String("discard") ? QMessageBox::Discard
                                                                    : QMessageBox::Cancel);
        } else if (command == QLatin1String("offer")) {
            form.offerRecoveredTexts();
        } else if (command == QLatin1String("wait")) {
            tarven::installClosingHandlers(&form);
            std::fprintf(stderr, "waiting\n");
            std::fflush(stderr);
            QApplication::exec();
        } else if (command == QLatin1String("begin")) {
            if (waitAtBegin) {
                std::fprintf(stderr, "waiting at begin\n");
                std::fflush(stderr);
                char go = 0;
                if (::read(STDIN_FILENO, &go, 1) != 1)
                    return 65;
            }
            mark("/tarven-fault-begin");
        } else if (command == QLatin1String("end")) {
            mark("/tarven-fault-end");
        } else {
            return 64;
        }
    }

    QString out;
    int line = 0;
    for (QTextBlock b = form.findChild<Memo*>(QStringLiteral("log"))->document()->begin();
         b.isValid(); b = b.next(), ++line)
        if (line >= startLines)
            out += QStringLiteral("log ") + b.text() + u'\n';
    for (const auto& box : answerer.seen())
        out += QStringLiteral("box ") + box.text.simplified() + u'\n';
    out += QStringLiteral("editPath ") + form.session().editPath + u'\n';
    out += QStringLiteral("editor ") +
           QString::fromLatin1(text::toFileBytes(ui(form).qcedit->plainText()).toHex()) + u'\n';
    out += QStringLiteral("man ") +
           QString::fromLatin1(text::toFileBytes(ui(form).test->toPlainText()).toHex()) + u'\n';
    const QByteArray bytes = out.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}
