// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only working directory: the launcher shows the default error box, leaves the earlier
// script as it was and starts nothing. Root passes every permission check, so under root the
// test runs itself again as an unprivileged user.
#include "app/tform1.h"
#include "launch/launch_fixture.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

using namespace tarven::test;

class ReadOnlyScriptTest : public QObject {
    Q_OBJECT
private slots:
    void readOnlyDirectoryShowsTheErrorAndRunsNothing() {
        if (runsAsRoot()) {
            asUnprivilegedUser();
            return;
        }
        DesktopRecorder rec;
        ModDir mod;
        mod.write("qcc.bat", "old\r\n");
        const QFile::Permissions writable = QFile::permissions(mod.path());
        QVERIFY(QFile::setPermissions(mod.path(), QFile::ReadOwner | QFile::ExeOwner));
        FormFixture form(mod.path());
        {
            MessageBoxAnswerer answerer;
            QTest::mouseClick(ui(form).qccarranca, Qt::LeftButton);
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().title, QStringLiteral(":: Tarven ::"));
            QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
            QVERIFY2(answerer.seen().first().text.startsWith("Cannot create file"),
                     qPrintable(answerer.seen().first().text));
        }
        QCOMPARE(mod.read("qcc.bat"), QByteArray("old\r\n"));
        QCOMPARE(form.newLogLines(), QStringList());

        QVERIFY(QFile::setPermissions(mod.path(), writable));
        // The next click runs; had the failed one started anything, it would be seen first.
        QTest::mouseClick(ui(form).qccarranca, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ui(form).resultline->text(),
                                  QStringLiteral("the compiler 'fastqcc' was not found"), 20000);
    }

private:
    void asUnprivilegedUser() {
        if (const QString why = whyNobodyCannotRun(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // The run as nobody installs its recorders from a probe that user can reach.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVEN_TEST_PROBE"),
                   reachableByNobody(QStringLiteral(TARVEN_PROBE_PATH)));
        const NobodyRun run =
            runAsNobody(QCoreApplication::applicationFilePath(),
                        {"-platform", "offscreen", "-class", "ReadOnlyScriptTest"}, 120000, env);
        QVERIFY2(run.finished && run.exitCode == 0, run.output.constData());
    }
};

TARVEN_TEST(ReadOnlyScriptTest);
#include "read_only_test.moc"
