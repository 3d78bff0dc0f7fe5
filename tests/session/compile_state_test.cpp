// SPDX-License-Identifier: GPL-3.0-or-later
// The compile loop's state: a compile's start drops the last report, its end keeps the new one,
// and the report's page comes forward only when there is something to read and the user is
// still where the compile began.
#include "session/compile_state.h"
#include "support/test_registry.h"

#include <QTest>

using tarven::compile::CompileReport;
using tarven::compile::Diagnostic;
using tarven::session::CompileState;

namespace {

constexpr int editPage = 1;
constexpr int goPage = 6;

CompileReport reportOf(bool written, int errors, int warnings) {
    CompileReport report;
    report.written = written;
    report.errors = errors;
    report.warnings = warnings;
    for (int i = 0; i < errors + warnings; ++i) {
        Diagnostic d;
        d.kind = i < errors ? Diagnostic::Kind::Error : Diagnostic::Kind::Warning;
        d.line = i + 1;
        report.messages << d;
    }
    return report;
}

} // namespace

class CompileStateTest : public QObject {
    Q_OBJECT
private slots:
    void aStartDropsTheLastReport() {
        CompileState state;
        QVERIFY(!state.running());
        QCOMPARE(state.fromPage(), -1);
        state.began(editPage);
        state.ended(reportOf(false, 2, 1));
        QCOMPARE(state.report().size(), 3);
        QCOMPARE(state.errors(), 2);
        QCOMPARE(state.warnings(), 1);
        state.began(goPage);
        QVERIFY(state.running());
        QCOMPARE(state.fromPage(), goPage);
        // The last compile's answer is not this one's.
        QVERIFY(state.report().isEmpty());
        QCOMPARE(state.errors(), 0);
        QVERIFY(!state.worthReading());
        state.ended(reportOf(true, 0, 0));
        QVERIFY(!state.running());
        QCOMPARE(state.fromPage(), goPage);
        // A refused save compiles nothing, and leaves no report of the compile before.
        state.ended(reportOf(true, 0, 1));
        state.dropReport();
        QVERIFY(state.report().isEmpty());
        QVERIFY(!state.worthReading());
    }

    void theReportComesForwardOnlyWhenWorthReading_data() {
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<int>("now");
        QTest::addColumn<bool>("worth");
        QTest::addColumn<bool>("forward");
        QTest::addRow("clean: the user stays") << true << 0 << 0 << editPage << false << false;
        QTest::addRow("a warning") << true << 0 << 1 << editPage << true << true;
        QTest::addRow("errors") << false << 3 << 0 << editPage << true << true;
        // The script failed without a message (the compiler was not found).
        QTest::addRow("nothing written") << false << 0 << 0 << editPage << true << true;
        QTest::addRow("the user went elsewhere") << false << 3 << 0 << goPage << true << false;
    }
    void theReportComesForwardOnlyWhenWorthReading() {
        QFETCH(bool, written);
        QFETCH(int, errors);
        QFETCH(int, warnings);
        QFETCH(int, now);
        QFETCH(bool, worth);
        QFETCH(bool, forward);
        CompileState state;
        state.began(editPage);
        state.ended(reportOf(written, errors, warnings));
        QCOMPARE(state.worthReading(), worth);
        QCOMPARE(state.bringsReportForward(now), forward);
    }
};

TARVEN_TEST(CompileStateTest);
#include "compile_state_test.moc"
