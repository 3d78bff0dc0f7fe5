// SPDX-License-Identifier: GPL-3.0-or-later
// The compile loop on the real window with Debian's fteqcc: a mod whose second file has an
// error compiles from each compile button, the result line and the list say so, a double click
// on the error lands on its file and line, and the fixed text compiles.
#include "app/tform1.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "session/session.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace tarven::test;

namespace {

constexpr int compileTimeout = 30000;
constexpr int errorLine = 150; // counted from 1, as the compiler counts

// defs.qc, then sub/world.qc: a function of 300 lines whose line 150 lacks its value.
void writeMod(const ModDir& mod) {
    mod.write("progs.src", "progs.dat\r\n\r\ndefs.qc\r\nsub/world.qc\r\n");
    mod.write("defs.qc", "float time;\r\nvoid() main;\r\n");
    QByteArray world = "void() main =\r\n{\r\n";
    for (int line = 3; line <= 300; ++line)
        world += line == errorLine ? QByteArray("\ttime = ;\r\n")
                                   : "\ttime = " + QByteArray::number(line) + ";\r\n";
    world += "};\r\n";
    mod.write("sub/world.qc", world);
}

// "fastqcc" in the working directory, found there first as the interpreter looks: the real
// compiler under the fixed name that "QCC!" runs.
void installFastqcc(const ModDir& mod, const QString& fteqcc) {
    const QString path =
        mod.write("fastqcc", "#!/bin/sh\nexec '" + fteqcc.toLocal8Bit() + "' \"$@\"\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// A compiler stand-in under the fixed name, in the working directory: says what it is given.
void installStandIn(const ModDir& mod, const QByteArray& body) {
    const QString path = mod.write("fastqcc", "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// Sets an environment variable for the life of the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const QString& value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvGuard() { qputenv(name_, old_); }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

void startCompile(FormFixture& f, const QString& button) {
    auto* push = f->findChild<QPushButton*>(button);
    QVERIFY(push);
    if (!push->isVisible())
        ui(f).Manager->setCurrentIndex(TForm1::PageGo);
    QTest::mouseClick(push, Qt::LeftButton);
}

void compileWith(FormFixture& f, const QString& button) {
    QSignalSpy done(&f->session().follower(), &tarven::compile::CompileFollower::finished);
    startCompile(f, button);
    QVERIFY(done.wait(compileTimeout));
}

int caretLine(FormFixture& f) {
    return ui(f).qcedit->lineOfPosition(ui(f).qcedit->SelStart());
}

QList<int> markedLines(FormFixture& f) {
    QList<int> lines;
    for (const tarven::ScintillaEdit::LineMark& mark : ui(f).qcedit->lineMarks())
        lines << mark.line;
    return lines;
}

} // namespace

class CompileWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A test that names a compiler on the GO! page keeps it between runs: the next starts anew.
    void cleanup() {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "tarven", "tarven").clear();
    }

    void editCompileJumpFixCompile_data() {
        QTest::addColumn<QString>("button");
        QTest::addRow("QCC! of the header") << "qccarranca";
        QTest::addRow("QCC! of the GO! page") << "Button6";
    }
    void editCompileJumpFixCompile() {
        QFETCH(QString, button);
        const QString fteqcc = QStandardPaths::findExecutable("fteqcc");
        if (fteqcc.isEmpty())
            QSKIP("fteqcc is not installed (scripts/install-deps installs it)");
        ModDir mod;
        writeMod(mod);
        installFastqcc(mod, fteqcc);
        FormFixture f(mod.path());
        control<tarven::EditBox>(f, "nameqcc")->setText(fteqcc);
        doubleClickEntry(ui(f).qclista, "defs.qc");
        QCOMPARE(f->session().editPath, mod.filePath("defs.qc"));

        compileWith(f, button);
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("1 error, 0 warnings: progs.dat not written"));
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageResults));
        QVERIFY(!mod.exists("progs.dat"));
        // The error stream reached the report file too; the editor opened no other program.
        QVERIFY2(mod.read("log").contains("sub/world.qc:150: error"), mod.read("log").constData());
        QListWidget* list = ui(f).resultlist;
        QVERIFY(list->count() >= 1);
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("sub/world.qc:150: error: \";\" - not a name"));

        // A double click as the mouse gives it: a click, then the second press.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f->session().editPath, mod.filePath("sub/world.qc"));
        QCOMPARE(f->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit world.qc"));
        QCOMPARE(caretLine(f), errorLine - 1);
        QVERIFY(ui(f).qcedit->hasFocus());
        // In the middle of the view, not at its edge.
        const int middle = ui(f).qcedit->viewport()->height() / 2;
        QVERIFY2(qAbs(ui(f).qcedit->caretRect().center().y() - middle) <=
                     ui(f).qcedit->fontMetrics().height(),
                 qPrintable(QString::number(ui(f).qcedit->caretRect().center().y())));
        // The error's line is marked for display only: the stored formats stay the colouring's.
        const int markedStart = ui(f).qcedit->positionOfLine(errorLine - 1);
        const QColor colourBefore = ui(f).qcedit->colourAt(markedStart);
        QTRY_COMPARE(markedLines(f), QList<int>{errorLine - 1});
        QCOMPARE(ui(f).qcedit->colourAt(markedStart), colourBefore);

        // The fix typed where the caret landed, then compiled: the edited text is saved first,
        // and the old result is gone while the compiler runs.
        QTest::keyClick(ui(f).qcedit, Qt::Key_End);
        QTest::keyClick(ui(f).qcedit, Qt::Key_Left);
        QTest::keyClicks(ui(f).qcedit, "1");
        QCOMPARE(f->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit world.qc]"));
        QSignalSpy done(&f->session().follower(), &tarven::compile::CompileFollower::finished);
        startCompile(f, button);
        QVERIFY(ui(f).resultline->text().startsWith("compiling with "));
        QCOMPARE(ui(f).resultlist->count(), 0);
        QCOMPARE(markedLines(f), QList<int>());
        QVERIFY(done.wait(compileTimeout));
        QVERIFY(mod.read("sub/world.qc").contains("\ttime = 1;\r\n"));
        QCOMPARE(f->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit world.qc"));
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("compiled: progs.dat written, 0 warnings"));
        QVERIFY(mod.exists("progs.dat"));
        QTRY_COMPARE(markedLines(f), QList<int>());
    }

    // A compile in sight: while it runs both compile buttons look pressed and the header says
    // so; at its end the Results page comes forward only with something to read and only to a
    // user still on the page where the compile began; the counts are worded right.
    void compileInSight_data() {
        QTest::addColumn<QByteArray>("said");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("movesOn");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("status");
        QTest::addRow("an error, the user stayed")
            << QByteArray("echo 'defs.qc:1: error: bad'") << false << false << true
            << "1 error, 0 warnings: progs.dat not written";
        QTest::addRow("errors, the user moved on")
            << QByteArray("echo 'defs.qc:1: error: bad'; echo 'defs.qc:2: error: worse'") << false
            << true << false
            << "2 errors, 0 warnings: progs.dat not written (Alt+R shows the report)";
        QTest::addRow("clean, the user stayed") << QByteArray("echo done") << true << false << false
                                                << "compiled: progs.dat written, 0 warnings";
    }
    void compileInSight() {
#ifdef Q_OS_WIN
        QSKIP("its compiler stand-ins are shell scripts");
#endif
        QFETCH(QByteArray, said);
        QFETCH(bool, writes);
        QFETCH(bool, movesOn);
        QFETCH(bool, forward);
        QFETCH(QString, status);
        ModDir mod;
        writeMod(mod);
        // The compiler runs until the test lets it end.
        const QString path =
            mod.write("fastqcc", "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.05; done\n" + said +
                                     "\n" + (writes ? "echo x > progs.dat\n" : ""));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        FormFixture f(mod.path());
        doubleClickEntry(ui(f).qclista, "defs.qc");
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
        QSignalSpy done(&f->session().follower(), &tarven::compile::CompileFollower::finished);
        QTest::mouseClick(ui(f).qccarranca, Qt::LeftButton);
        const QColor usual = f->palette().color(QPalette::Button);
        for (QPushButton* button : {ui(f).qccarranca, control<QPushButton>(f, "Button6")})
            QVERIFY(button->palette().color(QPalette::Button) != usual);
        QCOMPARE(ui(f).compilestatus->text(), QStringLiteral("compiling with fastqcc ..."));
        QVERIFY(ui(f).compilestatus->isVisible());
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
        if (movesOn)
            ui(f).Manager->setCurrentIndex(TForm1::PageMan);
        const int page = ui(f).Manager->currentIndex();
        mod.write("go", "");
        QVERIFY(done.wait(compileTimeout));
        QCOMPARE(ui(f).Manager->currentIndex(), forward ? int(TForm1::PageResults) : page);
        QCOMPARE(ui(f).compilestatus->text(), status);
        for (QPushButton* button : {ui(f).qccarranca, control<QPushButton>(f, "Button6")})
            QCOMPARE(button->palette().color(QPalette::Button), usual);
    }

    // The compiler named is not installed but a known one is on PATH: the Results page says so
    // and compiles with it in one click, through the GO! page's compiler field; the header's
    // QCC! keeps its designed fastqcc.
    void missingCompilerOffersAnInstalledOne() {
#ifdef Q_OS_WIN
        QSKIP("its compiler stand-ins are shell scripts");
#endif
        ModDir mod;
        writeMod(mod);
        QTemporaryDir bin;
        const QString fake = bin.filePath("fteqcc");
        {
            QFile file(fake);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\necho 'defs.qc:1: warning: stand-in'\necho x > progs.dat\n");
        }
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
        EnvGuard path("PATH", bin.path() + u':' + qEnvironmentVariable("PATH"));
        FormFixture f(mod.path());
        compileWith(f, "qccarranca");
        QCOMPARE(ui(f).resultline->text(), QStringLiteral("the compiler 'fastqcc' was not found"));
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageResults));
        QVERIFY(ui(f).resultaction->isVisible());
        QCOMPARE(ui(f).resultaction->text(), QStringLiteral("Compile with fteqcc"));
        QStringList shown;
        for (int i = 0; i < ui(f).resultlist->count(); ++i)
            shown << ui(f).resultlist->item(i)->text();
        QVERIFY2(shown.join(u'\n').contains("fteqcc is installed (" + fake + ")"),
                 qPrintable(shown.join(u'\n')));
        QCOMPARE(ui(f).compilestatus->text(),
                 QStringLiteral("the compiler 'fastqcc' was not found: Results offers the "
                                "installed fteqcc"));

        QSignalSpy done(&f->session().follower(), &tarven::compile::CompileFollower::finished);
        QTest::mouseClick(ui(f).resultaction, Qt::LeftButton);
        QVERIFY(done.wait(compileTimeout));
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("compiled: progs.dat written, 1 warning"));
        QVERIFY(!ui(f).resultaction->isVisible());
        QCOMPARE(control<tarven::EditBox>(f, "nameqcc")->text(), QStringLiteral("fteqcc"));
        QCOMPARE(mod.read("goqcc.bat"), QByteArray("fteqcc > log\r\nnotepad log \r\n"));
        QCOMPARE(mod.read("qcc.bat"), QByteArray("fastqcc > log\r\nnotepad log \r\n"));
        QCOMPARE(f->session().keptSettings().goField("nameqcc"), QStringLiteral("fteqcc"));
    }

    // A compiler older than the 2021 rerelease stops at "#0:ex_..." builtins: the report says
    // which compiler the source needs and which ran.
    void builtinByNameSaysWhichCompilerIsNeeded() {
#ifdef Q_OS_WIN
        QSKIP("its compiler stand-ins are shell scripts");
#endif
        ModDir mod;
        mod.write("progs.src", "progs.dat\r\ndefs.qc\r\n");
        mod.write("defs.qc", "void() main;\r\nfloat(float a) ex_bitshift = #0:ex_bitshift;\r\n");
        // As Debian's fteqcc 3343 answers that line.
        installStandIn(mod, "echo 'defs.qc:2: error: \":\" is not a type'\n");
        FormFixture f(mod.path());
        compileWith(f, "qccarranca");
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("1 error, 0 warnings: progs.dat not written"));
        QVERIFY(ui(f).resultlist->count() >= 2);
        QCOMPARE(ui(f).resultlist->item(0)->text(),
                 "defs.qc:2 names a builtin by name (#0:ex_...), as the 2021 rerelease does: it "
                 "needs a compiler that knows that form (fteqcc from 2021 on); the one installed "
                 "is " +
                     mod.filePath("fastqcc"));
        QCOMPARE(ui(f).resultlist->item(1)->text(),
                 QStringLiteral("defs.qc:2: error: \":\" is not a type"));
    }

    // fteqcc follows a missing ";" with a warning on the same line: the line shows as an error.
    void lineWithErrorAndWarningShowsTheError() {
        const QString fteqcc = QStandardPaths::findExecutable("fteqcc");
        if (fteqcc.isEmpty())
            QSKIP("fteqcc is not installed (scripts/install-deps installs it)");
        ModDir mod;
        mod.write("progs.src", "progs.dat\r\nweapons.qc\r\n");
        mod.write("weapons.qc", "entity self;\r\n.float ammo;\r\nvoid() W_Fire =\r\n{\r\n"
                                "\tlocal float d;\r\n\td = 4\r\n\tself.ammo = d;\r\n};\r\n");
        FormFixture f(mod.path());
        control<tarven::EditBox>(f, "nameqcc")->setText(fteqcc);
        doubleClickEntry(ui(f).qclista, "weapons.qc");
        compileWith(f, "Button6");
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("1 error, 1 warning: progs.dat not written"));
        QTRY_COMPARE(markedLines(f), QList<int>{6});
        QCOMPARE(ui(f).qcedit->lineMarks().front().background, QColor(255, 214, 214));
    }

    // A compile that fails after a good one leaves the old progs.dat: it must not read as
    // written.
    void staleOutputIsNotSuccess() {
        const QString fteqcc = QStandardPaths::findExecutable("fteqcc");
        if (fteqcc.isEmpty())
            QSKIP("fteqcc is not installed (scripts/install-deps installs it)");
        ModDir mod;
        writeMod(mod);
        mod.write("progs.dat", "an earlier compile's program");
        FormFixture f(mod.path());
        control<tarven::EditBox>(f, "nameqcc")->setText(fteqcc);
        compileWith(f, "Button6");
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("1 error, 0 warnings: progs.dat not written"));
        QCOMPARE(mod.read("progs.dat"), QByteArray("an earlier compile's program"));
    }

    // The edited file changed on disk meanwhile: the user's text goes beside it, and compiling
    // the other program's version would report a success for text that is not on screen.
    void fileChangedOnDiskIsNotCompiled() {
        ModDir mod;
        writeMod(mod);
        FormFixture f(mod.path());
        doubleClickEntry(ui(f).qclista, "defs.qc");
        QTest::keyClick(ui(f).qcedit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(ui(f).qcedit, "float frags;");
        QFile other(mod.filePath("defs.qc"));
        QVERIFY(other.open(QIODevice::Append));
        other.write("float other_program;\r\n");
        other.close();
        QSignalSpy started(&f->session().follower(), &tarven::compile::CompileFollower::started);
        startCompile(f, "qccarranca");
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("defs.qc changed on disk; your text is kept in a copy beside it: "
                                "nothing compiled"));
        QCOMPARE(started.count(), 0);
    }

    void missingCompilerGivesItsLine_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("nameqcc");
        QTest::addColumn<QString>("summary");
        QTest::addRow("QCC!") << "qccarranca"
                              << "frikqcc"
                              << "the compiler 'fastqcc' was not found";
        QTest::addRow("page QCC!") << "Button6"
                                   << "no-such-qcc"
                                   << "the compiler 'no-such-qcc' was not found";
    }
    void missingCompilerGivesItsLine() {
        QFETCH(QString, button);
        QFETCH(QString, nameqcc);
        QFETCH(QString, summary);
        ModDir mod;
        writeMod(mod);
        FormFixture f(mod.path());
        control<tarven::EditBox>(f, "nameqcc")->setText(nameqcc);
        compileWith(f, button);
        QCOMPARE(ui(f).resultline->text(), summary);
        QVERIFY(f.newLogLines().isEmpty());
    }
};

TARVEN_TEST(CompileWindowTest);
#include "compile_window_test.moc"
