// SPDX-License-Identifier: GPL-3.0-or-later
// Following a compile without the window: nothing of it waits on the caller's thread (a FIFO
// named progs.src, a list of a million lines), and one compile of a directory at a time.
#include "compile/compile_follower.h"
#include "launch/script_lines.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarven::test;
using tarven::compile::CompileFollower;
using tarven::compile::CompileReport;

namespace {

constexpr int compileTimeout = 30000;
// Reading a million-line progs.src and looking up every file it names: under the thread
// sanitizer, beside other tests, that alone passes the bound of an ordinary compile.
constexpr int longListTimeout = 180000;

QString executable(const ModDir& mod, const QString& name, const QByteArray& script) {
    const QString path = mod.write(name, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// A script as the launchers write it: the compiler's line sends its output to "log".
void writeScript(const ModDir& mod, const QString& name, const QString& compiler) {
    mod.write(name, tarven::launch::scriptBytes({compiler + QStringLiteral(" > log")}));
}

// Holds the follower's worker until released: what waits for the worker has not happened yet.
class HeldPool {
public:
    explicit HeldPool(QThreadPool& pool) {
        pool.start([this] {
            held_.release();
            release_.acquire();
        });
        held_.acquire();
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;
    void release() {
        if (!released_)
            release_.release();
        released_ = true;
    }

private:
    QSemaphore held_;
    QSemaphore release_;
    bool released_ = false;
};

// A process that is gone, or only a zombie nobody has reaped yet.
bool ended(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

class FollowerTest : public QObject {
    Q_OBJECT
private slots:
    // A FIFO named progs.src waited for a writer on the window's thread, for good.
    void fifoNamedProgsSrcDoesNotBlock() {
        ModDir mod;
        QCOMPARE(::mkfifo(QFile::encodeName(mod.filePath("progs.src")).constData(), 0600), 0);
        executable(mod, "qcc", "echo 'x.qc:1: error: y' \n");
        writeScript(mod, "qcc.bat", "qcc");
        CompileFollower follower;
        QSignalSpy done(&follower, &CompileFollower::finished);
        follower.start("qcc.bat", mod.path());
        QVERIFY(done.wait(compileTimeout));
        const auto report = done.first().first().value<CompileReport>();
        QCOMPARE(report.summary, QStringLiteral("1 error, 0 warnings: progs.dat not written"));
        QCOMPARE(report.messages.first().file, mod.filePath("x.qc"));
    }

    // A million-line progs.src was read, and each listed file looked up, on the window's thread
    // at the start and at the end of a compile: the window froze for many seconds. Both are the
    // worker's now: with the worker held, start() returns and nothing has been started.
    void longProgsSrcIsReadOffTheCallersThread() {
        ModDir mod;
        QByteArray list = "out.dat\r\n";
        list.reserve(18 * 1000 * 1000);
        for (int i = 0; i < 1000000; ++i)
            list += "src/f" + QByteArray::number(i) + ".qc\r\n";
        mod.write("progs.src", list);
        mod.write("src/f999999.qc", "float x;\r\n");
        executable(mod, "qcc", "echo new > out.dat\necho 'f999999.qc:1: warning: unused'\n");
        writeScript(mod, "qcc.bat", "qcc");
        CompileFollower follower;
        QSignalSpy began(&follower, &CompileFollower::started);
        QSignalSpy done(&follower, &CompileFollower::finished);
        {
            HeldPool held(follower.pool());
            follower.start("qcc.bat", mod.path());
            QCOMPARE(began.count(), 1);
            QVERIFY(follower.running());
            QCoreApplication::processEvents();
            QVERIFY(follower.findChildren<QProcess*>().isEmpty());
            QCOMPARE(done.count(), 0);
        }
        QVERIFY(done.wait(longListTimeout));
        const auto report = done.first().first().value<CompileReport>();
        // The output progs.src names was compared, and the message's file found among its list.
        QVERIFY(report.written);
        QCOMPARE(report.summary, QStringLiteral("compiled: progs.dat written, 1 warning"));
        QCOMPARE(report.messages.first().file, mod.filePath("src/f999999.qc"));
        QVERIFY(!follower.running());
    }

    // A second compile while the first runs: the first wrote its older progs.dat last while the
    // report spoke of the second. Now the first is stopped, the compiler it started included
    // (one that ignores the polite stop too), before the second begins; only the second is
    // reported, of the progs.dat it wrote.
    void secondCompileStopsTheFirst_data() {
        QTest::addColumn<bool>("ignoresTerm");
        QTest::addRow("stops when told") << false;
        QTest::addRow("ignores the stop") << true;
    }
    void secondCompileStopsTheFirst() {
        QFETCH(bool, ignoresTerm);
        ModDir mod;
        mod.write("progs.src", "progs.dat\r\ndefs.qc\r\n");
        mod.write("defs.qc", "float x;\r\n");
        // The first compiler: says it runs, then writes its progs.dat only once "go" exists.
        executable(mod, "slowqcc",
                   QByteArray(ignoresTerm ? "trap '' TERM\n" : "") +
                       "echo $$ > slow.pid\n"
                       "while [ ! -e go ]; do sleep 0.05; done\n"
                       "echo old > progs.dat\n");
        executable(mod, "fastqcc", "echo new > progs.dat\n");
        writeScript(mod, "slow.bat", "slowqcc");
        writeScript(mod, "fast.bat", "fastqcc");
        CompileFollower follower;
        QSignalSpy done(&follower, &CompileFollower::finished);
        follower.start("slow.bat", mod.path());
        QTRY_VERIFY_WITH_TIMEOUT(mod.read("slow.pid").trimmed().toInt() > 0, compileTimeout);
        const pid_t slow = mod.read("slow.pid").trimmed().toInt();
        follower.start("fast.bat", mod.path());
        QVERIFY(done.wait(compileTimeout));
        QCOMPARE(done.count(), 1);
        QVERIFY(ended(slow));
        const auto report = done.first().first().value<CompileReport>();
        QCOMPARE(report.summary, QStringLiteral("compiled: progs.dat written, 0 warnings"));
        QCOMPARE(mod.read("progs.dat"), QByteArray("new\n"));
        QCOMPARE(follower.compiler(), QStringLiteral("fastqcc"));
    }
};

TARVEN_TEST(FollowerTest);
#include "follower_test.moc"
