// SPDX-License-Identifier: GPL-3.0-or-later
// The Snip page driven through the window: "save as ..." stores the memo as a .snip file, a
// double click on a stored snippet loads it back.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/list_helpers.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tarven::test;

namespace {

// Both typing helpers call this first, because a widget on a hidden page cannot take the keyboard
// focus they give it.
void showSnip(FormFixture& fx) {
    fx->showManagerPage(TForm1::PageSnip);
}

void typeSnippet(FormFixture& fx, const QString& text) {
    showSnip(fx);
    ui(fx).xxtcode->setFocus();
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(ui(fx).xxtcode, Qt::Key_Return);
        else if (c == u'\t')
            QTest::keyClick(ui(fx).xxtcode, Qt::Key_Tab);
        else
            QTest::keyClicks(ui(fx).xxtcode, QString(c));
    }
}

// Types a name and presses "save as ...".
void saveAs(FormFixture& fx, const QString& name) {
    showSnip(fx);
    ui(fx).xxtfile->setFocus();
    // A name with a NUL in it can only be pasted.
    if (name.contains(QChar(0)))
        ui(fx).xxtfile->insert(name);
    else
        QTest::keyClicks(ui(fx).xxtfile, name);
    QTest::mouseClick(ui(fx).salvaxss, Qt::LeftButton);
}

// Hidden files are included so that a stray ".snip", the result of saving under an empty name,
// would show up. Directories are left out, and subdirectories are not searched.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class SnippetsTest : public QObject {
    Q_OBJECT
private slots:
    void saveStoresTheMemo_data();
    void saveStoresTheMemo();
    void emptyNameWritesNothing();
    void failedSaveClearsTheNameOnly_data();
    void failedSaveClearsTheNameOnly();
    void readOnlyDirectoryFailsToSave();
    void nameWithAPathGoesWhereItSays();
    void doubleClickLoadsASnippet();
    void doubleClickKeepsAnEditedSnippet_data();
    void doubleClickKeepsAnEditedSnippet();
    void doubleClickOnAFileThatIsNoTextKeepsTheMemo_data();
    void doubleClickOnAFileThatIsNoTextKeepsTheMemo();
};

// The extension is added whatever the name already ends in, so "a.snip" is stored as
// "a.snip.snip".
void SnippetsTest::saveStoresTheMemo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before"); // an existing file of that name, or none
    QTest::addRow("plain name") << "weapons"
                                << "weapons.snip" << QByteArray();
    QTest::addRow("name with an extension") << "notes.txt"
                                            << "notes.txt.snip" << QByteArray();
    QTest::addRow("name ending in .snip") << "a.snip"
                                          << "a.snip.snip" << QByteArray();
    QTest::addRow("replaces without a question") << "old"
                                                 << "old.snip" << QByteArray("old text\r\n");
}

void SnippetsTest::saveStoresTheMemo() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QByteArray, before);

    ModDir mod;
    if (!before.isNull())
        mod.write(file, before);
    FormFixture fx(mod.path());
    typeSnippet(fx, QStringLiteral("void() th_run =\t{\n};"));
    fx.markLog();
    saveAs(fx, name);

    QCOMPARE(fx.newLogLines(), (QStringList{"Save snip!!: ", "file: " + name + ".snip"}));
    QCOMPARE(mod.read(file), QByteArray("void() th_run =\t{\r\n};\r\n"));
    QVERIFY(entries(ui(fx).xxtfilebox).contains(file));
    QCOMPARE(ui(fx).xxtfile->text(), QString());
    QCOMPARE(ui(fx).xxtcode->toPlainText(), QStringLiteral("void() th_run =\t{\n};"));
}

void SnippetsTest::emptyNameWritesNothing() {
    ModDir mod;
    mod.write(QStringLiteral("one.snip"), "1\r\n");
    FormFixture fx(mod.path());
    typeSnippet(fx, QStringLiteral("text"));
    fx.markLog();
    saveAs(fx, QString());
    QCOMPARE(fx.newLogLines(), QStringList{"file: .snip"});
    QCOMPARE(filesIn(mod.path()), QStringList{"one.snip"});
    QCOMPARE(entries(ui(fx).xxtfilebox), QStringList{"one.snip"});
}

void SnippetsTest::failedSaveClearsTheNameOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("missing directory") << "missing/x";
    // With ".snip" the name reaches 305 characters, above the 255 that common file systems allow.
    QTest::addRow("name too long") << QString(300, u'n');
    // Becomes "sub.snip", which the test has already created as a directory.
    QTest::addRow("name of a directory") << "sub";
    // The system would take the name only up to the NUL: "one" must not be written.
    QTest::addRow("name with a NUL") << QStringLiteral("one") + QChar(0) + QStringLiteral("x");
}

void SnippetsTest::failedSaveClearsTheNameOnly() {
    QFETCH(QString, name);

    ModDir mod;
    mod.write(QStringLiteral("one.snip"), "1\r\n");
    QVERIFY(QDir(mod.path()).mkdir(QStringLiteral("sub.snip")));
    FormFixture fx(mod.path());
    typeSnippet(fx, QStringLiteral("kept"));
    // A list read anew would lose its selection: a failed save leaves the list alone.
    clickEntry(ui(fx).xxtfilebox, QStringLiteral("one.snip"));
    fx.markLog();
    saveAs(fx, name);

    QCOMPARE(fx.newLogLines(), (QStringList{"Save fail!!: ", "file: " + name + ".snip"}));
    QCOMPARE(ui(fx).xxtfile->text(), QString());
    QCOMPARE(ui(fx).xxtcode->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(selectedEntries(ui(fx).xxtfilebox), QStringList{"one.snip"});
    QCOMPARE(filesIn(mod.path()), QStringList{"one.snip"});
    QCOMPARE(mod.read(QStringLiteral("one.snip")), QByteArray("1\r\n"));
}

void SnippetsTest::readOnlyDirectoryFailsToSave() {
    TARVEN_SKIP_WITHOUT_READ_ONLY_DIRECTORIES();
    ModDir mod;
    mod.write(QStringLiteral("one.snip"), "1\r\n");
    setMode(mod.path(), 0555);
    FormFixture fx(mod.path());
    typeSnippet(fx, QStringLiteral("kept"));
    fx.markLog();
    {
        // Permission bits do not hold back root, so the save has to run without those rights. The
        // block limits this to the save alone.
        Unprivileged nobody;
        saveAs(fx, QStringLiteral("new"));
    }
    // Restored ahead of the checks: a failing QCOMPARE returns at once and would leave a directory
    // in which nothing can be deleted.
    setMode(mod.path(), 0700);
    QCOMPARE(fx.newLogLines(), (QStringList{"Save fail!!: ", "file: new.snip"}));
    QCOMPARE(filesIn(mod.path()), QStringList{"one.snip"});
}

void SnippetsTest::nameWithAPathGoesWhereItSays() {
    ModDir mod;
    QVERIFY(QDir(mod.path()).mkpath(QStringLiteral("work/sub")));
    // The form works one level below the temporary directory, so "../outer" still lands inside it.
    FormFixture fx(mod.filePath(QStringLiteral("work")));
    typeSnippet(fx, QStringLiteral("s"));
    saveAs(fx, QStringLiteral("sub/inner"));
    saveAs(fx, QStringLiteral("../outer"));
    QCOMPARE(mod.read(QStringLiteral("work/sub/inner.snip")), QByteArray("s\r\n"));
    QCOMPARE(mod.read(QStringLiteral("outer.snip")), QByteArray("s\r\n"));
    // Only the top level of "work" is listed, so "sub/inner.snip" does not count. An empty list
    // shows that neither name was flattened into the working directory.
    QCOMPARE(filesIn(mod.filePath(QStringLiteral("work"))), QStringList());
}

void SnippetsTest::doubleClickLoadsASnippet() {
    ModDir mod;
    mod.write(QStringLiteral("walk.snip"), "void() walk =\r\n{\r\n};\r\n");
    FormFixture fx(mod.path());
    typeSnippet(fx, QStringLiteral("replaced"));
    fx.markLog();
    {
        // Typed text that no file holds is not replaced without a question.
        MessageBoxAnswerer discard(QMessageBox::Discard);
        doubleClickEntry(ui(fx).xxtfilebox, QStringLiteral("walk.snip"));
        QCOMPARE(discard.seen().size(), 1);
    }
    QCOMPARE(ui(fx).xxtcode->toPlainText(), QStringLiteral("void() walk =\n{\n};\n"));
    QCOMPARE(fx.newLogLines(), QStringList());
    // A single click selects only.
    mod.write(QStringLiteral("run.snip"), "run\r\n");
    ui(fx).xxtfilebox->readAnew();
    clickEntry(ui(fx).xxtfilebox, QStringLiteral("run.snip"));
    QCOMPARE(ui(fx).xxtcode->toPlainText(), QStringLiteral("void() walk =\n{\n};\n"));
}

// A double click once replaced an edited snippet without a word; the code editor's rules hold
// now: written back while "autosave edit" is ticked, else a question.
void SnippetsTest::doubleClickKeepsAnEditedSnippet_data() {
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("replaced");
    QTest::addRow("autosave") << true << int(QMessageBox::NoButton) << true << true;
    QTest::addRow("asked: save") << false << int(QMessageBox::Save) << true << true;
    QTest::addRow("asked: discard") << false << int(QMessageBox::Discard) << false << true;
    QTest::addRow("asked: cancel") << false << int(QMessageBox::Cancel) << false << false;
}

void SnippetsTest::doubleClickKeepsAnEditedSnippet() {
    QFETCH(bool, autosave);
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(bool, replaced);
    ModDir mod;
    mod.write(QStringLiteral("walk.snip"), "walk\n");
    mod.write(QStringLiteral("run.snip"), "run\r\n");
    FormFixture fx(mod.path());
    ui(fx).auto_->setChecked(autosave);
    showSnip(fx);
    doubleClickEntry(ui(fx).xxtfilebox, QStringLiteral("walk.snip"));
    ui(fx).xxtcode->setFocus();
    ui(fx).xxtcode->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui(fx).xxtcode, QStringLiteral("more"));
    MessageBoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
    doubleClickEntry(ui(fx).xxtfilebox, QStringLiteral("run.snip"));
    QCOMPARE(answerer.seen().size(), autosave ? 0 : 1);
    // Written with the file's own line feeds.
    QCOMPARE(mod.read(QStringLiteral("walk.snip")), written ? "walk\nmore\n" : "walk\n");
    QCOMPARE(ui(fx).xxtcode->toPlainText(),
             replaced ? QStringLiteral("run\n") : QStringLiteral("walk\nmore"));
    QCOMPARE(fx->session().snipPath,
             mod.filePath(replaced ? QStringLiteral("run.snip") : QStringLiteral("walk.snip")));
}

void SnippetsTest::doubleClickOnAFileThatIsNoTextKeepsTheMemo_data() {
    QTest::addColumn<bool>("vanish");
    QTest::addRow("vanished") << true;
    QTest::addRow("binary") << false;
}

void SnippetsTest::doubleClickOnAFileThatIsNoTextKeepsTheMemo() {
    QFETCH(bool, vanish);
    ModDir mod;
    const QByteArray binary("\x7f"
                            "ELF\0\0\0",
                            7);
    const QString path = mod.write(QStringLiteral("odd.snip"), binary);
    FormFixture fx(mod.path());
    typeSnippet(fx, QStringLiteral("kept"));
    if (vanish)
        QVERIFY(QFile::remove(path));
    fx.markLog();
    const bool failed = fx->session().loadFailed;
    MessageBoxAnswerer discard(QMessageBox::Discard);
    doubleClickEntry(ui(fx).xxtfilebox, QStringLiteral("odd.snip"));
    QCOMPARE(withoutReasons(fx.newLogLines()), QStringList{"Load fail!!: "});
    QCOMPARE(ui(fx).xxtcode->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(fx->session().loadFailed, failed);
    if (!vanish)
        QCOMPARE(mod.read(QStringLiteral("odd.snip")), binary);
}

TARVEN_TEST(SnippetsTest);
#include "snippets_test.moc"
