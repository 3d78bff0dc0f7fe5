// SPDX-License-Identifier: GPL-3.0-or-later
// SIGKILL at random instants of a run of autosaves: the window switches back and forth between
// two files, typing into each before it leaves it, and is killed as a chosen cycle starts, at
// whatever point of the cycle's typing, autosave or load it has reached. Each file then holds
// one whole version of its text, never a mix or nothing, and a hard link stays one file.
// (Kills at each single call of one save are InjectedErrorsTest's.) The seed is printed;
// TARVEN_FAULT_SEED repeats it.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven::test;

namespace {
const QByteArray aText = "// a.qc\r\nvoid() main =\r\n{\r\n};\r\n";
const QByteArray bText = "// b.qc\r\nfloat x;\r\n";

// A version of a file: the original text after the marks typed by whole cycles.
bool wholeVersion(const QByteArray& bytes, const QByteArray& original) {
    static const QRegularExpression marks(QStringLiteral("^(c\\d+ )*$"));
    return bytes.endsWith(original) &&
           marks.match(QString::fromLatin1(bytes.left(bytes.size() - original.size()))).hasMatch();
}
} // namespace

class RandomKillsTest : public QObject {
    Q_OBJECT
private slots:
    void killedDuringAutosaves_data() {
        QTest::addColumn<bool>("hardLinked");
        QTest::addRow("regular files") << false;
        QTest::addRow("hard-linked file") << true;
    }
    void killedDuringAutosaves() {
        QFETCH(bool, hardLinked);
        const QByteArray fixed = qgetenv("TARVEN_FAULT_SEED");
        const quint32 seed = fixed.isEmpty()
                                 ? static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())
                                 : fixed.toUInt();
        qInfo("random kills: seed %u (TARVEN_FAULT_SEED=%u repeats it)", seed, seed);
        QRandomGenerator random(seed);
        int leftovers = 0;
        for (int kill = 0; kill < 12; ++kill) {
            QTemporaryDir tmp;
            const QString dir = tmp.path();
            writeBytes(dir + QStringLiteral("/a.qc"), aText);
            writeBytes(dir + QStringLiteral("/b.qc"), bText);
            if (hardLinked) {
                QDir(dir).mkdir(QStringLiteral("links"));
                QVERIFY(
                    ::link(QFile::encodeName(dir + QStringLiteral("/a.qc")).constData(),
                           QFile::encodeName(dir + QStringLiteral("/links/a.qc")).constData()) ==
                    0);
            }
            const int at = random.bounded(1, 40);
            QProcess driver;
            driver.setReadChannel(QProcess::StandardError);
            driver.start(QStringLiteral(FAULT_DRIVER),
                         {dir, QStringLiteral("switch"), QStringLiteral("a.qc"),
                          QStringLiteral("cycle"), QStringLiteral("1000"), QStringLiteral("a.qc"),
                          QStringLiteral("b.qc")});
            QVERIFY(driver.waitForStarted(10000));
            const QByteArray wanted = "cycle " + QByteArray::number(at) + '\n';
            bool reached = false;
            while (!reached && driver.state() == QProcess::Running) {
                while (!reached && driver.canReadLine())
                    reached = driver.readLine() == wanted;
                if (!reached && !driver.waitForReadyRead(30000))
                    break;
            }
            QVERIFY2(reached, "the driver did not reach the cycle");
            driver.kill();
            QVERIFY(driver.waitForFinished(10000));

            const QString where =
                QStringLiteral("seed %1, kill %2 at cycle %3").arg(seed).arg(kill).arg(at);
            DirPicture now = picture(dir);
            const QByteArray a = now.take(QStringLiteral("a.qc"));
            const QByteArray b = now.take(QStringLiteral("b.qc"));
            QVERIFY2(wholeVersion(a, aText),
                     qPrintable(where + QStringLiteral(": a.qc ") + QString::fromLatin1(a)));
            QVERIFY2(wholeVersion(b, bText),
                     qPrintable(where + QStringLiteral(": b.qc ") + QString::fromLatin1(b)));
            if (hardLinked) {
                QCOMPARE(now.take(QStringLiteral("links")), QByteArray("<dir>"));
                QCOMPARE(now.take(QStringLiteral("links/a.qc")), a);
                QVERIFY2(inodeOf(dir + QStringLiteral("/a.qc")) ==
                             inodeOf(dir + QStringLiteral("/links/a.qc")),
                         qPrintable(where + QStringLiteral(": the hard link was broken")));
            }
            // What an interrupted save left beside the files (a new text under a temporary
            // name, a safety copy) holds a whole version too; which of them may stay is
            // InjectedErrorsTest's concern.
            for (auto it = now.begin(); it != now.end(); ++it) {
                QVERIFY2(wholeVersion(it.value(), aText) || wholeVersion(it.value(), bText),
                         qPrintable(where + QStringLiteral(": ") + it.key() +
                                    QStringLiteral(" holds a broken text")));
                ++leftovers;
            }
        }
        qInfo("random kills: %d files left beside by interrupted saves", leftovers);
    }
};

TARVEN_TEST(RandomKillsTest);
#include "random_kills_test.moc"
