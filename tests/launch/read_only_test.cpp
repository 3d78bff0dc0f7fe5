// A read-only working directory: the launcher shows the default error box, leaves the earlier
// script as it was and starts nothing. Root passes every permission check, so under root the
// test runs itself again as an unprivileged user.
#include "app/tform1.h"
#include "launch/launch_fixture.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

using namespace tarven::test;

class ReadOnlyScriptTest : public QObject {
    Q_OBJECT
private slots:
    void readOnlyDirectoryShowsTheErrorAndRunsNothing() {
        if (geteuid() == 0) {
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
            QTest::mouseClick(form->qccarranca, Qt::LeftButton);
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
        QTest::mouseClick(form->qccarranca, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form->resultline->text(),
                                  QStringLiteral("the compiler 'fastqcc' was not found"), 20000);
    }

private:
    void asUnprivilegedUser() {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("setpriv is not installed (util-linux); the test needs an unprivileged user");
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                              QCoreApplication::applicationFilePath(), "-platform", "offscreen",
                              "-class", "ReadOnlyScriptTest"});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        if (output.contains("failed to execute"))
            QSKIP(qPrintable("the test program cannot run as user 65534: " + output));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
    }
};

TARVEN_TEST(ReadOnlyScriptTest);
#include "read_only_test.moc"
