// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing the user typed or another program stored is lost: the switch, "refresh", the save key
// and closing write only edited text, with the file's own line breaks, never over a change made
// on disk meanwhile; a close asks about what it cannot save. The rule itself, and the names near
// the system's limit, are tested on the session (tests/session/keeping_text_test.cpp).
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/closing.h"
#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/scintilla_edit.h"
#include "workspace/recovery.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarven;
using namespace tarven::test;

namespace {

// One file for each kind of line break, so that a save which imposed its own kind would alter one
// of them.
const QByteArray lfQc = "// a.qc\nvoid() main =\n{\n};\n";
const QByteArray crlfQc = "float(entity e) check =\r\n{\r\n};\r\n";

// The struct starts zeroed, so a path that cannot be read gives no stray values. stat() follows
// links and so describes their target.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

class KeepingTextTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        mod_ = std::make_unique<ModDir>();
        mod_->write(QStringLiteral("a.qc"), lfQc);
        mod_->write(QStringLiteral("b.qc"), crlfQc);
        form_ = std::make_unique<FormFixture>(mod_->path());
    }
    // The window goes first, while the directory it works in still exists.
    void cleanup() {
        form_.reset();
        mod_.reset();
    }

    // A visit writes nothing: not the other program's change, not a removed file, not even the
    // same bytes (an LF file became CR LF, a git checkout showed every line changed).
    void uneditedFilesAreNeverWritten_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addRow("nothing") << "nothing";
        QTest::addRow("changed by another program") << "changed";
        QTest::addRow("removed by another program") << "removed";
    }
    void uneditedFilesAreNeverWritten() {
        QFETCH(QString, meanwhile);
        const QString a = mod_->filePath(QStringLiteral("a.qc"));
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        const struct stat before = statOf(a);
        if (meanwhile == QStringLiteral("changed"))
            mod_->write(QStringLiteral("a.qc"), "// theirs\n");
        else if (meanwhile == QStringLiteral("removed"))
            QVERIFY(QFile::remove(a));
        form().markLog();
        for (const QString& button : {QStringLiteral("b.qc"), QStringLiteral("a.qc")}) {
            doubleClickEntry(ui(form()).qclista, button);
            if (meanwhile != QStringLiteral("nothing"))
                break;
        }
        QCOMPARE(form().newLogLines().filter(QStringLiteral("Autosaved")), QStringList());
        if (meanwhile == QStringLiteral("nothing")) {
            QCOMPARE(mod_->read(QStringLiteral("a.qc")), lfQc);
            QCOMPARE(statOf(a).st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            QCOMPARE(statOf(a).st_ino, before.st_ino);
        } else if (meanwhile == QStringLiteral("changed")) {
            QCOMPARE(mod_->read(QStringLiteral("a.qc")), QByteArray("// theirs\n"));
        } else {
            QVERIFY(!mod_->exists(QStringLiteral("a.qc")));
        }
        QCOMPARE(QDir(mod_->path()).entryList(QDir::Files | QDir::Hidden).size(),
                 meanwhile == QStringLiteral("removed") ? 1 : 2);
    }

    // An edited file goes back with the breaks it came with.
    void editedFilesKeepTheirLineBreaks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("LF") << "a.qc" << lfQc;
        QTest::addRow("CR LF") << "b.qc" << crlfQc;
    }
    void editedFilesKeepTheirLineBreaks() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        doubleClickEntry(ui(form()).qclista, name);
        ui(form()).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form()).qcedit, "//x");
        QTest::keyClick(ui(form()).qcedit, Qt::Key_Return);
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        const QByteArray lineBreak = bytes.contains("\r\n") ? "\r\n" : "\n";
        QCOMPARE(mod_->read(name), "//x" + lineBreak + bytes);
    }

    // Both versions are kept when the file changed on disk while the editor has edits; with
    // only the disk changed, "refresh" shows the new version and writes nothing.
    void changedOnDiskIsNeverOverwritten_data() {
        QTest::addColumn<QString>("how");
        QTest::addRow("switch") << "switch";
        QTest::addRow("save key") << "save key";
    }
    void changedOnDiskIsNeverOverwritten() {
        QFETCH(QString, how);
        const QString a = mod_->filePath(QStringLiteral("a.qc"));
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ui(form()).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form()).qcedit, "mine ");
        // Same size and time as before: only the bytes tell.
        const struct stat before = statOf(a);
        QByteArray theirs = lfQc;
        theirs[3] = 'A';
        mod_->write(QStringLiteral("a.qc"), theirs);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(a).constData(), times, 0), 0);
        form().markLog();
        if (how == QStringLiteral("switch"))
            doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        else
            QTest::keyClick(ui(form()).qcedit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), theirs);
        QCOMPARE(mod_->read(QStringLiteral("a.qc.mine")), "mine " + lfQc);
        QCOMPARE(
            form().newLogLines(),
            QStringList{QStringLiteral(":: Changed on disk: %1; the editor's text is kept in %2")
                            .arg(a, a + QStringLiteral(".mine"))});
    }
    void refreshShowsTheNewVersion() {
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        mod_->write(QStringLiteral("a.qc"), "// theirs\n");
        form().markLog();
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        QCOMPARE(ui(form()).qcedit->plainText(), QStringLiteral("// theirs\n"));
        QCOMPARE(form().newLogLines(), QStringList());
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), QByteArray("// theirs\n"));
    }

    // Closing autosaves as a switch does; whatever it cannot autosave is named in one question.
    void closingKeepsTheEdits_data() {
        QTest::addColumn<bool>("autosave");
        QTest::addColumn<QString>("memo"); // text typed into a memo: "", "man", "snip"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::addRow("autosave: no question") << true << "" << 0 << true << true;
        QTest::addRow("no autosave, save") << false << "" << int(QMessageBox::Save) << true << true;
        QTest::addRow("no autosave, discard")
            << false << "" << int(QMessageBox::Discard) << true << false;
        QTest::addRow("no autosave, cancel")
            << false << "" << int(QMessageBox::Cancel) << false << false;
        QTest::addRow("Man memo, save") << true << "man" << int(QMessageBox::Save) << true << true;
        QTest::addRow("snippet memo, save")
            << true << "snip" << int(QMessageBox::Save) << true << true;
    }
    void closingKeepsTheEdits() {
        QFETCH(bool, autosave);
        QFETCH(QString, memo);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ui(form()).auto_->setChecked(autosave);
        ui(form()).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form()).qcedit, "x");
        if (memo == QStringLiteral("man")) {
            clickEntry(ui(form()).listado, QStringLiteral("b.qc"));
            QTest::keyClicks(ui(form()).test, "y");
        } else if (memo == QStringLiteral("snip")) {
            QTest::keyClicks(ui(form()).xxtcode, "z");
        }
        MessageBoxAnswerer answerer(QMessageBox::StandardButton(answer ? answer : QMessageBox::Ok));
        QCOMPARE(form()->close(), closed);
        QCOMPARE(form()->isVisible(), !closed);
        QCOMPARE(answerer.seen().size(), answer ? 1 : 0);
        if (answer) {
            const QString text = answerer.seen().first().text;
            QVERIFY2(text.contains(memo.isEmpty() ? mod_->filePath(QStringLiteral("a.qc"))
                                   : memo == QStringLiteral("man")
                                       ? QStringLiteral("Man memo")
                                       : QStringLiteral("snippet memo")),
                     qPrintable(text));
            QCOMPARE(answerer.seen().first().buttons,
                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        }
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), written ? "x" + lfQc : lfQc);
        if (memo == QStringLiteral("man"))
            QCOMPARE(mod_->read(QStringLiteral("b.qc")), "y" + crlfQc);
        if (memo == QStringLiteral("snip"))
            QCOMPARE(mod_->read(QStringLiteral("unsaved.snip")), QByteArray("z\r\n"));
    }

    // A memo's file that another program changed since it was loaded: the close's Save wrote
    // over that program's version; the memo's text goes beside it instead, as at a click.
    void closingKeepsAnotherProgramsChangeToAMemosFile() {
        ui(form()).auto_->setChecked(false);
        clickEntry(ui(form()).listado, QStringLiteral("b.qc"));
        QTest::keyClicks(ui(form()).test, "y");
        QByteArray theirs = crlfQc;
        theirs[0] = 'F';
        mod_->write(QStringLiteral("b.qc"), theirs);
        form().markLog();
        MessageBoxAnswerer answerer(QMessageBox::Save);
        QVERIFY(form()->close());
        QCOMPARE(answerer.seen().size(), 1);
        const QString b = mod_->filePath(QStringLiteral("b.qc"));
        QCOMPARE(mod_->read(QStringLiteral("b.qc")), theirs);
        QCOMPARE(mod_->read(QStringLiteral("b.qc.mine")), "y" + crlfQc);
        QCOMPARE(form().newLogLines(),
                 QStringList{QStringLiteral(":: Changed on disk: %1; the Man memo's text is kept "
                                            "in %2")
                                 .arg(b, b + QStringLiteral(".mine"))});
    }

    // SIGTERM from the desktop closes the window as a close does: the edit is on disk.
    void terminateSignalAutosaves() {
        installClosingHandlers(&form().form());
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ui(form()).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form()).qcedit, "x");
        QVERIFY(form()->isVisible());
        ::raise(SIGTERM);
        QTRY_VERIFY(!form()->isVisible());
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "x" + lfQc);
    }

    // A signal while a question is open (a close asked, then the shutdown's SIGTERM): the
    // question is not left waiting, the unsaved memo text is kept as a recovery copy and the
    // window closes.
    void signalWhileAQuestionIsOpen() {
        installClosingHandlers(&form().form());
        ui(form()).auto_->setChecked(false);
        clickEntry(ui(form()).listado, QStringLiteral("b.qc"));
        QTest::keyClicks(ui(form()).test, "y");
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
            ::raise(SIGTERM);
        });
        form()->close();
        QVERIFY(asked);
        QTRY_VERIFY(!form()->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(form()->recoveryKeeper().session().holds(workspace::RecoveryKind::ManMemo));
        QCOMPARE(mod_->read(QStringLiteral("b.qc")), crlfQc);
    }

    // A FIFO or a device in a listed file's place fails at once with the fixed lines.
    void specialFilesFailAtOnce() {
        // Listed as regular files, then replaced behind the list's back.
        mod_->write(QStringLiteral("z.qc"), crlfQc);
        ui(form()).qclista->readAnew();
        for (const QString& name : {QStringLiteral("a.qc"), QStringLiteral("z.qc")})
            QVERIFY(QFile::remove(mod_->filePath(name)));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(mod_->filePath(QStringLiteral("a.qc"))).constData(), 0644),
            0);
        QCOMPARE(::symlink("/dev/zero",
                           QFile::encodeName(mod_->filePath(QStringLiteral("z.qc"))).constData()),
                 0);
        for (const QString& name : {QStringLiteral("a.qc"), QStringLiteral("z.qc")}) {
            form().markLog();
            doubleClickEntry(ui(form()).qclista, name);
            QCOMPARE(withoutReasons(form().newLogLines()),
                     (QStringList{QStringLiteral("Open fail!!: "), QStringLiteral("Open fail!!: "),
                                  QStringLiteral("Load fail!!: ")}));
        }
        QVERIFY(QFileInfo(mod_->filePath(QStringLiteral("z.qc"))).isSymLink());
    }

private:
    // The arrow on the returned fixture leads on to the window's own members, so form()->qclista
    // is the window's list while form().markLog() belongs to the fixture.
    FormFixture& form() { return *form_; }
    // Declared before form_, so that even without cleanup() the window would be destroyed before
    // its directory.
    std::unique_ptr<ModDir> mod_;
    std::unique_ptr<FormFixture> form_;
};

TARVEN_TEST(KeepingTextTest);
#include "keeping_text_test.moc"
