// SPDX-License-Identifier: GPL-3.0-or-later
// What only Windows does, where Linux has a stand-in: the shell call and the command interpreter
// running a launch script, lettered drives and the drive box, names compared without regard to
// case, CR LF files and the read-only attribute. Run under wine in the cross build.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/drives/drives.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/shell/shell_execute.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <windows.h>

using namespace tarven;
using namespace tarven::test;

namespace {

bool hasAttribute(const QString& path, DWORD attribute) {
    const DWORD attributes = GetFileAttributesW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // ShellExecuteA gets the owner's window, no verb, the name, no parameters, no directory and
    // the show mode; the script then runs in the working directory.
    void shellCallHasTheSixArguments_data() {
        QTest::addColumn<int>("mode");
        QTest::addRow("hidden") << int(shell::ShowMode::Hide);
        QTest::addRow("shown") << int(shell::ShowMode::ShowNormal);
    }
    void shellCallHasTheSixArguments() {
        QFETCH(int, mode);
        QWidget owner;
        const shell::ShellCall call =
            shell::shellCallFor(&owner, QStringLiteral("gocmd.bat"), shell::ShowMode(mode));
        // The owner's window handle, which only the windows platform has (offscreen has none).
        const bool native = QGuiApplication::platformName() == QLatin1String("windows");
        QCOMPARE(call.window, native ? reinterpret_cast<void*>(owner.winId()) : nullptr);
        QVERIFY(!call.operation);
        QCOMPARE(call.file, QByteArray("gocmd.bat"));
        QVERIFY(!call.parameters);
        QVERIFY(!call.directory);
        QCOMPARE(call.showMode, mode);
        QVERIFY(
            !shell::shellCallFor(nullptr, QStringLiteral("x.bat"), shell::ShowMode::Hide).window);
    }

    void batchFileRunsInTheWorkingDirectory() {
        ModDir mod;
        CurrentDirGuard back;
        QDir::setCurrent(mod.path());
        mod.write(QStringLiteral("probe.bat"), "@echo ran in %CD%> probe-ran\r\n");
        QVERIFY(shell::shellExecute(nullptr, QStringLiteral("probe.bat"), shell::ShowMode::Hide));
        const QByteArray ran = waitForLines(mod.filePath(QStringLiteral("probe-ran")));
        QVERIFY2(!ran.isEmpty(), "the command interpreter did not run probe.bat");
        QCOMPARE(QString::fromLocal8Bit(ran).trimmed().toLower(),
                 (QStringLiteral("ran in ") + mod.path()).toLower());
    }

    // Drives are letters: "c:\" is offered as "c:", a path's drive is its letter whatever
    // its case, and the drive box shows the working directory's drive.
    void drivesAreLetters() {
        const QList<drives::Drive> all = drives::availableDrives();
        QStringList roots;
        for (const drives::Drive& d : all) {
            QCOMPARE(d.root.size(), 3);
            QCOMPARE(d.root.mid(1), QStringLiteral(":\\"));
            QCOMPARE(d.label, d.root.left(2));
            roots << d.root;
        }
        QVERIFY2(roots.contains(QStringLiteral("c:\\")), qPrintable(roots.join(u' ')));
        QCOMPARE(drives::driveOf(QStringLiteral("C:\\Quake\\id1")), QStringLiteral("c:\\"));
        QCOMPARE(drives::driveOf(QStringLiteral("z:/work")), QStringLiteral("z:\\"));

        ModDir mod;
        FormFixture f(mod.path());
        QCOMPARE(ui(f).drive->drive(), drives::driveOf(mod.path()));
        QCOMPARE(ui(f).drive->currentText(), mod.path().left(2).toLower());
    }

    // Each drive keeps the directory last used on it, as "d:" does in the interpreter.
    void eachDriveKeepsItsDirectory() {
        ModDir mod;
        const QString there = QDir::toNativeSeparators(QDir::cleanPath(mod.path()));
        drives::rememberDirectory(there);
        QCOMPARE(drives::lastDirectoryOn(drives::driveOf(there)), there);
        // A drive not used yet starts at its root.
        QCOMPARE(drives::lastDirectoryOn(QStringLiteral("q:\\")), QStringLiteral("q:\\"));
    }

    // Names are one name whatever their case: masks list upper-case files, a write under
    // another case replaces the same file, and the comparison of names agrees.
    void namesAreCaseBlind() {
        ModDir mod;
        mod.write(QStringLiteral("WEAPONS.QC"), "old\r\n");
        QVERIFY(paths::sameFileName(QStringLiteral("weapons.qc"), QStringLiteral("WEAPONS.QC")));
        FormFixture f(mod.path());
        QCOMPARE(ui(f).qclista->count(), 1);
        text::writeTextFile(mod.filePath(QStringLiteral("weapons.qc")), QStringLiteral("new"));
        QCOMPARE(QDir(mod.path()).entryList(QDir::Files), QStringList{"WEAPONS.QC"});
        QCOMPARE(mod.read(QStringLiteral("WEAPONS.QC")), QByteArray("new\r\n"));
        QCOMPARE(paths::fileNamePart(QStringLiteral("d:\\quake\\TUNDRA\\a.qc")),
                 QStringLiteral("a.qc"));
        QCOMPARE(paths::folderPart(QStringLiteral("d:readme.txt")), QStringLiteral("d:"));
    }

    // Files are CR LF text: what the editor writes, and what a file with bare line feeds
    // becomes after a round trip.
    void filesAreCrLf() {
        ModDir mod;
        const QString path = mod.filePath(QStringLiteral("a.qc"));
        text::writeTextFile(path, QStringLiteral("one\ntwo"));
        QCOMPARE(mod.read(QStringLiteral("a.qc")), QByteArray("one\r\ntwo\r\n"));
        mod.write(QStringLiteral("b.qc"), "x\ny\n");
        QCOMPARE(text::readTextFile(mod.filePath(QStringLiteral("b.qc"))),
                 QStringLiteral("x\ny\n"));
    }

    // The read-only attribute refuses the write as a missing permission does, and stays.
    void readOnlyAttributeRefusesTheWrite() {
        ModDir mod;
        const QString path = mod.write(QStringLiteral("locked.qc"), "old\r\n");
        setMode(path, 0444);
        QVERIFY(hasAttribute(path, FILE_ATTRIBUTE_READONLY));
        QVERIFY_THROWS_EXCEPTION(TarvenError, text::writeTextFile(path, QStringLiteral("new")));
        QCOMPARE(mod.read(QStringLiteral("locked.qc")), QByteArray("old\r\n"));
        QVERIFY(hasAttribute(path, FILE_ATTRIBUTE_READONLY));
        QCOMPARE(QDir(mod.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"locked.qc"});
        setMode(path, 0644);
    }

    // A shortcut is a file of its own: the editor writes it as any file, never what it
    // points at.
    void shortcutsAreNotLinks() {
        ModDir mod;
        const QString target = mod.write(QStringLiteral("real.qc"), "real\r\n");
        const QString shortcut = mod.filePath(QStringLiteral("short.qc"));
        QVERIFY(QFile::link(target, shortcut));
        QVERIFY(!QFileInfo(shortcut).isSymLink());
        text::writeTextFile(shortcut, QStringLiteral("mine"));
        QCOMPARE(mod.read(QStringLiteral("short.qc")), QByteArray("mine\r\n"));
        QCOMPARE(mod.read(QStringLiteral("real.qc")), QByteArray("real\r\n"));
    }
};

TARVEN_TEST(WindowsTest);
#include "windows_test.moc"
