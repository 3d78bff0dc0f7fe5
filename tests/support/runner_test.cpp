// SPDX-License-Identifier: GPL-3.0-or-later
// Two small classes for the checks of the common main (tests/CMakeLists.txt): which class runs
// a named function, a report of its own for each class, and a name that matches nothing.
#include "test_registry.h"

#include <QTest>

class RunnerFirstTest : public QObject {
    Q_OBJECT
private slots:
    void shared() {}
    void firstOnly() {}
    void tagged_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }
    void tagged() {
        QFETCH(int, n);
        QVERIFY(n > 0);
    }
};
TARVEN_TEST(RunnerFirstTest);

class RunnerSecondTest : public QObject {
    Q_OBJECT
private slots:
    void shared() {}
    void secondOnly() {}
};
TARVEN_TEST(RunnerSecondTest);

#include "runner_test.moc"
