// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies: each unsaved text is kept in the private store a moment after an edit,
// removed once saved, and offered (never applied unasked) by a later run; only this user's
// closed copies of runs that have ended are offered.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/private_store.h"
#include "workspace/recovery.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarven;
using namespace tarven::test;
using workspace::RecoveredText;
using workspace::RecoveryKind;
using workspace::RecoverySession;

namespace {

const QByteArray aQc = "// a.qc\r\nvoid() main =\r\n{\r\n};\r\n";

int modeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

// What a run killed while it held unsaved text leaves: its copy, its lock gone with it.
QString leaveCopy(RecoveryKind kind, const QString& file, const QString& dir, const QString& text) {
    RecoverySession ended;
    ended.keep(kind, file, dir, text);
    ended.setKeepOnExit(true);
    return ended.copyPathOf(kind);
}

void removeEveryCopy() {
    for (const QString& copy : text::privateEntries(QStringLiteral("recovery"), QString()))
        QFile::remove(copy);
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void init() { removeEveryCopy(); }
    void cleanup() { removeEveryCopy(); }

    // The copy is the user's alone, and reads back whole: a name with a line break, text that is
    // not Latin-1.
    void copyIsPrivateAndWhole() {
        const QString file = QStringLiteral("/mods/odd\nname/a.qc");
        const QString text = QStringLiteral("void() main =\n{\n\t// \u20ac \u0416\n};\n");
        const QString copy = leaveCopy(RecoveryKind::Editor, file, QStringLiteral("/mods"), text);
        QCOMPARE(modeOf(copy), 0600);
        QCOMPARE(modeOf(QFileInfo(copy).absolutePath()), 0700);
        RecoverySession later;
        const QList<RecoveredText> found = later.leftOver();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().filePath, file);
        QCOMPARE(found.first().text, text);
        QCOMPARE(found.first().kind, RecoveryKind::Editor);
    }

    // A run still going holds its copies: another run started meanwhile must not offer them.
    // One that ended normally took them along; one that ended by a signal (keepOnExit) or a
    // kill left them.
    void onlyCopiesOfEndedRunsAreOffered() {
        auto running = std::make_unique<RecoverySession>();
        running->keep(RecoveryKind::ManMemo, QStringLiteral("/m/notes.txt"), QStringLiteral("/m"),
                      QStringLiteral("typed\n"));
        RecoverySession other;
        QVERIFY(other.leftOver().isEmpty());
        running.reset();
        QVERIFY(other.leftOver().isEmpty());
        QVERIFY(text::privateEntries(QStringLiteral("recovery"), QString()).isEmpty());
        leaveCopy(RecoveryKind::ManMemo, QStringLiteral("/m/notes.txt"), QStringLiteral("/m"),
                  QStringLiteral("typed\n"));
        QCOMPARE(other.leftOver().size(), 1);
    }

    // A saved text's copy goes: a text back to the file's is kept no more.
    void dropRemovesTheCopy() {
        RecoverySession session;
        session.keep(RecoveryKind::Editor, QStringLiteral("/m/a.qc"), QStringLiteral("/m"),
                     QStringLiteral("x\n"));
        const QString copy = session.copyPathOf(RecoveryKind::Editor);
        QVERIFY(QFileInfo::exists(copy));
        session.drop(RecoveryKind::Editor);
        QVERIFY(!QFileInfo::exists(copy));
    }

    // The copies of mod A's b.qc are not offered for mod B's.
    void copiesAreFoundForTheirOwnFile() {
        leaveCopy(RecoveryKind::Editor, QStringLiteral("/modA/b.qc"), QStringLiteral("/modA"),
                  QStringLiteral("a\n"));
        RecoverySession later;
        QVERIFY(later.leftOverFor(RecoveryKind::Editor, QStringLiteral("/modB/b.qc")).isEmpty());
        QVERIFY(later.leftOverFor(RecoveryKind::ManMemo, QStringLiteral("/modA/b.qc")).isEmpty());
        QCOMPARE(later.leftOverFor(RecoveryKind::Editor, QStringLiteral("/modA/b.qc")).size(), 1);
    }

    // Only a file of this user that no one else may read or write is offered: another user's
    // file, a link, one open to others are refused with the reason.
    void foreignCopiesAreRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::addRow("another user's file") << "foreign";
        QTest::addRow("open to other users") << "open";
        QTest::addRow("a link") << "link";
    }
    void foreignCopiesAreRefused() {
        QFETCH(QString, how);
        const QString copy = leaveCopy(RecoveryKind::Editor, QStringLiteral("/m/a.qc"),
                                       QStringLiteral("/m"), QStringLiteral("planted\n"));
        if (how == QStringLiteral("foreign")) {
            if (!runsAsRoot())
                QSKIP("A file of another user in the store needs root to set up: not tested.");
            QCOMPARE(::chown(QFile::encodeName(copy).constData(), 65534, 65534), 0);
        } else if (how == QStringLiteral("open")) {
            QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0644), 0);
        } else {
            QTemporaryDir elsewhere;
            const QString target = elsewhere.filePath(QStringLiteral("t"));
            QVERIFY(QFile::rename(copy, target));
            QVERIFY(QFile::link(target, copy));
        }
        RecoverySession later;
        QStringList refused;
        QVERIFY(later.leftOver(&refused).isEmpty());
        QCOMPARE(refused.size(), 1);
    }

    // A moment after an edit the editor's and the Man memo's unsaved texts are in the store;
    // each copy goes as soon as its text is saved.
    void editsAreKeptUntilSaved() {
        ModDir mod;
        mod.write(QStringLiteral("a.qc"), aQc);
        mod.write(QStringLiteral("notes.txt"), "notes\r\n");
        FormFixture form(mod.path());
        form->recoveryKeeper().setDelay(20);
        doubleClickEntry(ui(form).qclista, QStringLiteral("a.qc"));
        ui(form).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form).qcedit, "typed ");
        clickEntry(ui(form).listado, QStringLiteral("notes.txt"));
        QTest::keyClick(ui(form).test, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(ui(form).test, "memo ");
        RecoverySession* session = &form->recoveryKeeper().session();
        QTRY_VERIFY(session->holds(RecoveryKind::Editor) && session->holds(RecoveryKind::ManMemo));
        const QString editorCopy = session->copyPathOf(RecoveryKind::Editor);
        QVERIFY(
            text::readPrivateFile(editorCopy).endsWith("typed // a.qc\nvoid() main =\n{\n};\n"));
        QVERIFY(text::readPrivateFile(session->copyPathOf(RecoveryKind::ManMemo))
                    .endsWith("memo notes\n"));
        // Not yet on disk: only the copy holds the edit.
        QCOMPARE(mod.read(QStringLiteral("a.qc")), aQc);

        form->showManagerPage(TForm1::PageEdit);
        ui(form).qcedit->setFocus();
        QTest::keyClick(ui(form).qcedit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mod.read(QStringLiteral("a.qc")), "typed " + aQc);
        QTRY_VERIFY(!QFileInfo::exists(editorCopy));
        QVERIFY(!session->holds(RecoveryKind::Editor));
        QTest::mouseClick(ui(form).salvaman, Qt::LeftButton);
        QTRY_VERIFY(!session->holds(RecoveryKind::ManMemo));
        QVERIFY(text::privateEntries(QStringLiteral("recovery"), QStringLiteral("x")).isEmpty());
    }

    // The copies are written on the recovery pool, never by the window's thread (a slow disk
    // would hold every key), and in the order asked: a save's removal is not overtaken by the
    // write of the text before it.
    void copiesAreWrittenOffTheWindowsThreadInOrder() {
        ModDir mod;
        mod.write(QStringLiteral("a.qc"), aQc);
        FormFixture form(mod.path());
        form->recoveryKeeper().setDelay(600000);
        doubleClickEntry(ui(form).qclista, QStringLiteral("a.qc"));
        RecoverySession* session = &form->recoveryKeeper().session();
        const auto copies = [] {
            return text::privateEntries(QStringLiteral("recovery"), QString()).filter(u".recovery");
        };
        // The pool's one thread held up, as by a disk that does not answer.
        QSemaphore disk;
        const auto holdUp = [&] {
            form->recoveryKeeper().pool().start([&disk] { disk.acquire(); });
        };

        holdUp();
        ui(form).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form).qcedit, "typed ");
        form->keepRecoveryCopies();
        QVERIFY(copies().isEmpty());
        QVERIFY(!session->holds(RecoveryKind::Editor));
        disk.release();
        QTRY_VERIFY(session->holds(RecoveryKind::Editor));
        QVERIFY(text::readPrivateFile(session->copyPathOf(RecoveryKind::Editor))
                    .endsWith("typed // a.qc\nvoid() main =\n{\n};\n"));

        holdUp();
        QTest::keyClicks(ui(form).qcedit, "more ");
        form->keepRecoveryCopies();
        form->showManagerPage(TForm1::PageEdit);
        ui(form).qcedit->setFocus();
        QTest::keyClick(ui(form).qcedit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mod.read(QStringLiteral("a.qc")), "typed more " + aQc);
        disk.release();
        form->recoveryKeeper().pool().waitForDone();
        QVERIFY(!session->holds(RecoveryKind::Editor));
        QCOMPARE(copies(), QStringList());
    }

    // The next run offers the kept text with what it would restore; only the answer acts: Restore
    // puts it into the editor as an unsaved edit (the file stays as it is), Discard removes it,
    // Not now keeps it for later, when the file is opened again.
    void offeredAtTheNextStart_data() {
        QTest::addColumn<int>("answer");
        QTest::addRow("Restore") << int(QMessageBox::Yes);
        QTest::addRow("Discard") << int(QMessageBox::Discard);
        QTest::addRow("Not now") << int(QMessageBox::Cancel);
    }
    void offeredAtTheNextStart() {
        QFETCH(int, answer);
        ModDir mod;
        const QString a = mod.write(QStringLiteral("a.qc"), aQc);
        const QString kept = QStringLiteral("// a.qc\nvoid() main =\n{\n\tkept();\n};\n");
        const QString copy = leaveCopy(RecoveryKind::Editor, a, mod.path(), kept);
        FormFixture form(mod.path());
        {
            MessageBoxAnswerer answerer{QMessageBox::StandardButton(answer)};
            form->offerRecoveredTexts();
            QCOMPARE(answerer.seen().size(), 1);
            const QString said = answerer.seen().first().text;
            QVERIFY2(said.contains(a) && said.contains(QStringLiteral("differs from line 4")) &&
                         said.contains(QStringLiteral("\tkept();")),
                     qPrintable(said));
        }
        QCOMPARE(mod.read(QStringLiteral("a.qc")), aQc);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(form->session().editPath, a);
            QCOMPARE(ui(form).qcedit->plainText(), kept);
            // Unsaved, and kept by this run now: its copy is written before the old one goes.
            form->recoveryKeeper().pool().waitForDone();
            QVERIFY(form->recoveryKeeper().session().holds(RecoveryKind::Editor));
            QVERIFY(!QFileInfo::exists(copy));
            QVERIFY(text::readPrivateFile(
                        form->recoveryKeeper().session().copyPathOf(RecoveryKind::Editor))
                        .endsWith(kept.toUtf8()));
            return;
        }
        QCOMPARE(QFileInfo::exists(copy), answer == QMessageBox::Cancel);
        QVERIFY(form->session().editPath.isEmpty());
        MessageBoxAnswerer answerer(QMessageBox::Yes);
        doubleClickEntry(ui(form).qclista, QStringLiteral("a.qc"));
        QCOMPARE(answerer.seen().size(), answer == QMessageBox::Cancel ? 1 : 0);
        QCOMPARE(ui(form).qcedit->plainText(),
                 answer == QMessageBox::Cancel ? kept
                                               : QStringLiteral("// a.qc\nvoid() main =\n{\n};\n"));
    }

    // A memo's kept text is offered when its file is loaded into the memo again.
    void memoTextOfferedWhenItsFileIsLoaded() {
        ModDir mod;
        const QString notes = mod.write(QStringLiteral("notes.txt"), "notes\r\n");
        leaveCopy(RecoveryKind::ManMemo, notes, mod.path(), QStringLiteral("kept notes\n"));
        FormFixture form(mod.path());
        MessageBoxAnswerer answerer(QMessageBox::Yes);
        clickEntry(ui(form).listado, QStringLiteral("notes.txt"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(ui(form).test->toPlainText(), QStringLiteral("kept notes\n"));
        QVERIFY(ui(form).test->document()->isModified());
        QCOMPARE(form->session().manPath, notes);
        QCOMPARE(mod.read(QStringLiteral("notes.txt")), QByteArray("notes\r\n"));
    }

    // A copy whose text the file holds now (saved after the copy was made) is not asked about.
    void copyTheFileHoldsIsNotOffered() {
        ModDir mod;
        const QString a = mod.write(QStringLiteral("a.qc"), aQc);
        const QString copy = leaveCopy(RecoveryKind::Editor, a, mod.path(),
                                       QStringLiteral("// a.qc\nvoid() main =\n{\n};\n"));
        FormFixture form(mod.path());
        MessageBoxAnswerer answerer(QMessageBox::Yes);
        form->offerRecoveredTexts();
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(!QFileInfo::exists(copy));
    }
};

TARVEN_TEST(RecoveryTest);
#include "recovery_test.moc"
