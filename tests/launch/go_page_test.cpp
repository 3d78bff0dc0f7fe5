// SPDX-License-Identifier: GPL-3.0-or-later
// The "&GO!" page: its fields remembered between runs, and where the programs it names are
// found, updated as the user types.
#include "app/tform1.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/notebook.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tarven::test;

namespace {

// Replaces a box's text as a user does: everything selected, then typed over.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Sets an environment variable for the life of the guard.
class EnvValue {
public:
    EnvValue(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvValue() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

QString executable(const ModDir& mod, const QString& name, const QByteArray& script) {
    const QString path = mod.write(name, script);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace

class GoPageTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "tarven", "tarven").clear();
    }

    void fieldsAreRememberedBetweenRuns() {
        ModDir mod;
        {
            FormFixture first(mod.path());
            ui(first).Manager->setCurrentIndex(TForm1::PageGo);
            typeInto(control<tarven::EditBox>(first, "namequake"), "quakespasm");
            typeInto(control<tarven::EditBox>(first, "quakepath"), "/usr/games");
            typeInto(control<tarven::EditBox>(first, "argqcc"), "-O2");
        }
        FormFixture next(mod.path());
        QTRY_COMPARE(control<tarven::EditBox>(next, "namequake")->text(),
                     QStringLiteral("quakespasm"));
        QCOMPARE(control<tarven::EditBox>(next, "quakepath")->text(), QStringLiteral("/usr/games"));
        QCOMPARE(control<tarven::EditBox>(next, "argqcc")->text(), QStringLiteral("-O2"));
        // Fields the user never touched keep the design's texts.
        QCOMPARE(control<tarven::EditBox>(next, "namemod")->text(), QStringLiteral("tundra"));
        QCOMPARE(control<tarven::EditBox>(next, "nameqcc")->text(), QStringLiteral("frikqcc"));
        QCOMPARE(control<tarven::EditBox>(next, "argquake")->text(), QString());
        const QString file =
            QSettings(QSettings::NativeFormat, QSettings::UserScope, "tarven", "tarven").fileName();
        QVERIFY2(!file.contains(u':'), qPrintable(file));
    }

    void programsFoundAsTheScriptRunsThem() {
#ifdef Q_OS_WIN
        QSKIP("its stand-in programs are shell scripts; the Windows lookup (suffixes) is checked "
              "by ReportTest::findsProgramsAsTheInterpreterDoes");
#endif
        ModDir mod;
        // A compiler in the working directory that says its version, and leaves a mark wherever
        // it runs: the mod's own program is named, never run, as the mod is opened.
        const QString fastqcc =
            mod.write("fastqcc", "#!/bin/sh\necho 'FASTQCC 1.23 test build'\ntouch '" +
                                     mod.filePath("ran").toLocal8Bit() + "'\n");
        QFile::setPermissions(fastqcc, QFile::permissions(fastqcc) | QFile::ExeOwner);
        // A compiler on PATH is asked.
        QTemporaryDir bin;
        const QString pathqcc = bin.filePath("pathqcc");
        {
            QFile file(pathqcc);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\necho 'PATHQCC 2.5'\n");
        }
        QFile::setPermissions(pathqcc, QFile::permissions(pathqcc) | QFile::ExeOwner);
        EnvValue path("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
        // The window starts on the "&GO!" page: its lines show there, after the first frame.
        FormFixture f(mod.path());
        const QString here = QDir::toNativeSeparators(mod.path());
        QTRY_VERIFY2(control<QLabel>(f, "toolcheck")
                         ->text()
                         .contains("fastqcc: " + QDir::toNativeSeparators(fastqcc) +
                                   " (found in the mod folder, not run)"),
                     qPrintable(control<QLabel>(f, "toolcheck")->text()));
        QVERIFY2(control<QLabel>(f, "toolcheck")
                     ->text()
                     .contains("winquake: tq145 not found in " + here + " or on PATH"),
                 qPrintable(control<QLabel>(f, "toolcheck")->text()));
        QVERIFY2(control<QLabel>(f, "toolcheck")
                     ->text()
                     .contains("winqcc: frikqcc not found in " + here),
                 qPrintable(control<QLabel>(f, "toolcheck")->text()));

        typeInto(control<tarven::EditBox>(f, "nameqcc"), "fastqcc -O2");
        QTRY_VERIFY2(control<QLabel>(f, "toolcheck")
                         ->text()
                         .contains("winqcc: " + QDir::toNativeSeparators(fastqcc) +
                                   " (found in the mod folder, not run)"),
                     qPrintable(control<QLabel>(f, "toolcheck")->text()));
        typeInto(control<tarven::EditBox>(f, "nameqcc"), "pathqcc");
        QTRY_VERIFY2(
            control<QLabel>(f, "toolcheck")
                ->text()
                .contains("winqcc: " + QDir::toNativeSeparators(pathqcc) + " (PATHQCC 2.5)"),
            qPrintable(control<QLabel>(f, "toolcheck")->text()));
        QVERIFY(!mod.exists("ran"));
        // Named by its full path, the user's own choice, the mod's program is asked too.
        typeInto(control<tarven::EditBox>(f, "nameqcc"), '"' + fastqcc + '"');
        QTRY_VERIFY2(control<QLabel>(f, "toolcheck")
                         ->text()
                         .contains("winqcc: " + QDir::toNativeSeparators(fastqcc) +
                                   " (FASTQCC 1.23 test build)"),
                     qPrintable(control<QLabel>(f, "toolcheck")->text()));
        QVERIFY(QFile::remove(mod.filePath("ran")));
        // The engine is looked for in the directory the script changes to.
        QVERIFY(QDir(mod.path()).mkdir("quake"));
        const QString engine = mod.write("quake/tq145", "#!/bin/sh\n");
        QFile::setPermissions(engine, QFile::permissions(engine) | QFile::ExeOwner);
        typeInto(control<tarven::EditBox>(f, "quakepath"), "quake");
        QTRY_VERIFY2(control<QLabel>(f, "toolcheck")
                         ->text()
                         .contains("winquake: " + QDir::toNativeSeparators(engine)),
                     qPrintable(control<QLabel>(f, "toolcheck")->text()));
        QVERIFY(!mod.exists("ran"));
    }

    // A FIFO as the settings file held the start for good: QSettings opened it as it was made,
    // and the open waited for a writer.
    void fifoAsTheSettingsFileDoesNotHoldTheStart() {
#ifndef Q_OS_UNIX
        QSKIP("Windows keeps the settings in the registry, and has no FIFOs");
#else
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tarven";
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/tarven.conf";
        QFile::remove(file);
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        // Gone before cleanup(), whose QSettings would open it.
        struct Removed {
            QString file;
            ~Removed() { QFile::remove(file); }
        } removed{file};
        ModDir mod;
        FormFixture f(mod.path());
        const QString said = ":: Settings not read: " + QDir::toNativeSeparators(file) +
                             " is not a regular file; remove it, and the GO! fields are kept again";
        QTRY_VERIFY2(f.logLines().contains(said), qPrintable(f.logLines().join(u'\n')));
        QCOMPARE(control<tarven::EditBox>(f, "namequake")->text(), QStringLiteral("tq145"));
        // The fields are kept for the run; the FIFO stays as it is.
        ui(f).Manager->setCurrentIndex(TForm1::PageGo);
        typeInto(control<tarven::EditBox>(f, "namequake"), "quakespasm");
        QCOMPARE(control<tarven::EditBox>(f, "namequake")->text(), QStringLiteral("quakespasm"));
        QVERIFY(!QFileInfo(file).isFile());
        QVERIFY(QFileInfo(file).exists());
#endif
    }

    // "Go!" whose engine stops at once says why instead of a console window flashing shut; one
    // that is not there is not started at all.
    void engineThatCannotRunSaysWhy_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("said");
        QTest::addRow("ends at once") << "engine"
                                      << "the engine 'engine' ended within a second"
                                      << "Couldn't load gfx.wad";
        QTest::addRow("missing") << "no-such-engine"
                                 << "the engine 'no-such-engine' was not found"
                                 << "looked in {quake} and on PATH";
    }
    void engineThatCannotRunSaysWhy() {
        QFETCH(QString, engine);
        QFETCH(QString, summary);
        QFETCH(QString, said);
#ifdef Q_OS_WIN
        QSKIP("on Windows GO! hands its script to the shell (ShellExecute), which shows the "
              "engine's own console: nothing is followed there");
#endif
        ModDir mod;
        QVERIFY(QDir(mod.path()).mkdir("quake"));
        executable(mod, "quake/engine", "#!/bin/sh\necho \"Couldn't load gfx.wad\" >&2\nexit 1\n");
        // The console window: a stand-in that runs what it is given.
        const QString terminal = executable(mod, "terminal", "#!/bin/sh\nshift\nexec \"$@\"\n");
        // Read as words: the path quoted, since a temporary directory may hold blanks.
        EnvValue console("TARVEN_TERMINAL", '"' + terminal.toLocal8Bit() + '"');
        FormFixture f(mod.path());
        control<tarven::EditBox>(f, "namequake")->setText(engine);
        control<tarven::EditBox>(f, "quakepath")->setText("quake");
        QTest::mouseClick(ui(f).Button7, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ui(f).resultline->text(), summary, 10000);
        QStringList shown;
        for (int i = 0; i < ui(f).resultlist->count(); ++i)
            shown << ui(f).resultlist->item(i)->text();
        said.replace("{quake}", QDir::toNativeSeparators(mod.filePath("quake")));
        // Said in the header too, with what to do, on whatever page is in view.
        QVERIFY2(ui(f).compilestatus->text().startsWith(summary + ": "),
                 qPrintable(ui(f).compilestatus->text()));
        QVERIFY2(shown.join(u'\n').contains(said), qPrintable(shown.join(u'\n')));
    }
};

TARVEN_TEST(GoPageTest);
#include "go_page_test.moc"
