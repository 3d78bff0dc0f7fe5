// SPDX-License-Identifier: GPL-3.0-or-later
// The program's allocator settings take effect: a heap for each thread kept the memory the
// workers freed resident, and a setting compiled out (the C library's macro tested before any
// of its headers defined it) changed nothing without a word.
#include "support/test_registry.h"

#include <QProcess>
#include <QTest>

namespace {

class AllocatorTest : public QObject {
    Q_OBJECT

private slots:
    void threadsShareOneHeap_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("tuned");
        QTest::newRow("the program's settings") << QStringLiteral("tuned") << true;
        // No row for the C library's defaults: how many heaps they give depends on whether the
        // threads happen to meet in malloc at once, which a loaded machine decides.
    }
    void threadsShareOneHeap() {
        QFETCH(QString, mode);
        QFETCH(bool, tuned);
        QProcess helper;
        helper.start(QStringLiteral(ALLOCATOR_HELPER), {mode});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitCode(), 0);
        const QByteArray said = helper.readAllStandardOutput().trimmed();
        if (said == "no glibc")
            QSKIP("the settings are glibc's");
        bool number = false;
        const int heaps = said.toInt(&number);
        QVERIFY2(number, said.constData());
        if (tuned)
            QCOMPARE(heaps, 1);
        else
            QVERIFY2(heaps > 1, said.constData());
    }
};

} // namespace

TARVEN_TEST(AllocatorTest);
#include "allocator_test.moc"
