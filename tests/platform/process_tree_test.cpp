// SPDX-License-Identifier: GPL-3.0-or-later
// A process tree stops the process it started and every process that one started: a compile's
// interpreter stopped alone left the compiler running, to write its output after a newer one's.
#include "support/test_registry.h"

#include "platform/process_tree.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

using namespace tarven;

namespace {

constexpr int startTimeout = 30000;
constexpr int endTimeout = 10000;

#ifdef Q_OS_WIN
bool running(qint64 pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

void end(qint64 pid) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}
#else
// Gone, or only a zombie nobody has reaped yet.
bool running(qint64 pid) {
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return !(close > 0 && line.mid(close + 2, 1) == "Z");
}

void end(qint64 pid) {
    ::kill(pid_t(pid), SIGKILL);
}
#endif

// The helper started in the tree, and the child it started (the tree's grandchild).
struct Started {
    qint64 grandchild = 0;
};

// Starts the helper in the tree and waits for its child's id (QVERIFY's failures return; the
// caller looks at QTest::currentTestFailed()).
void startHelper(ProcessTree& tree, QProcess& process, const QTemporaryDir& dir, Started& started) {
    const QString file = dir.filePath(QStringLiteral("grandchild.pid"));
    tree.prepare(process, dir.path());
    process.start(QStringLiteral(PROCESS_TREE_HELPER), {QStringLiteral("spawn"), file});
    QVERIFY(process.waitForStarted(startTimeout));
    tree.started(process);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), startTimeout);
    QFile pid(file);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    started.grandchild = pid.readAll().toLongLong();
    QVERIFY(started.grandchild > 0);
}

} // namespace

class ProcessTreeTest : public QObject {
    Q_OBJECT
private slots:
    void grandchildEndsWithTheTree_data() {
        QTest::addColumn<bool>("asked");
        QTest::addRow("stop") << true;
        QTest::addRow("kill") << false;
    }
    void grandchildEndsWithTheTree() {
        QFETCH(bool, asked);
        QTemporaryDir dir;
        ProcessTree tree;
        QProcess process;
        Started started;
        startHelper(tree, process, dir, started);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(running(started.grandchild));
        QVERIFY(!tree.ended());
        if (asked)
            tree.stop();
        else
            tree.kill();
        QVERIFY(process.waitForFinished(endTimeout));
        QTRY_VERIFY_WITH_TIMEOUT(!running(started.grandchild), endTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(tree.ended(), endTimeout);
    }

    // A tree let run outlives its object (the program's end): a compile left to finish when
    // the window closes is not cut off.
    void treeLetRunOutlivesItsObject() {
        QTemporaryDir dir;
        QProcess process;
        Started started;
        {
            ProcessTree tree;
            startHelper(tree, process, dir, started);
            if (QTest::currentTestFailed())
                return;
            tree.letRun();
        }
        QVERIFY(running(started.grandchild));
        QVERIFY(process.state() == QProcess::Running);
        end(started.grandchild);
        process.kill();
        QVERIFY(process.waitForFinished(endTimeout));
    }

#ifdef Q_OS_WIN
    // The job's last handle closed (the program ends or crashes) ends what is still in it.
    void treeEndsWithItsObject() {
        QTemporaryDir dir;
        QProcess process;
        Started started;
        {
            ProcessTree tree;
            startHelper(tree, process, dir, started);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(process.waitForFinished(endTimeout));
        QTRY_VERIFY_WITH_TIMEOUT(!running(started.grandchild), endTimeout);
    }
#endif
};

TARVEN_TEST(ProcessTreeTest);
#include "process_tree_test.moc"
