// SPDX-License-Identifier: GPL-3.0-or-later
// The console log: its start lines, the 201-line cap and the newest line kept in view.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace tarven;
using namespace tarven::test;

// Each case opens its own form over the directory in mod_, so the lines counted in one case never
// come from another. Checks read the log both as a list of lines and, for scrolling and typing,
// through the widget itself.
class ConsoleLogTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithItsFourLines();
    // Qt Test pairs this slot with the next one by the _data suffix and runs that one once for
    // each row, so the two must be renamed together.
    void capRemovesTheOldestLines_data();
    void capRemovesTheOldestLines();
    void emptyMessageIsAnEmptyLine();
    void newestLineInViewWhenThePageOpensLater();
    void userCannotType();

private:
    ModDir mod_;
};

void ConsoleLogTest::startsWithItsFourLines() {
    FormFixture f(mod_.path());
    QCOMPARE(f.logLines(), (QStringList{" :: T A R V E N ::.. ", "  Console Subsystem.",
                                        " { This version as not real functions }", ">"}));
    QVERIFY(control<Memo>(f, "log")->isReadOnly());
}

// The four start lines and n reports make n + 4 lines, and whatever exceeds 201 goes from the top.
// 197 reports give exactly 201. 500 give 504, so 303 go: the four start lines and r1 to r299,
// which leaves r300 first.
void ConsoleLogTest::capRemovesTheOldestLines_data() {
    QTest::addColumn<int>("reports");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addRow("197 reports fill it") << 197 << 201 << " :: T A R V E N ::.. "
                                         << "r197";
    QTest::addRow("198th removes the first start line") << 198 << 201 << "  Console Subsystem."
                                                        << "r198";
    QTest::addRow("200th leaves the prompt") << 200 << 201 << ">"
                                             << "r200";
    QTest::addRow("201st removes the prompt") << 201 << 201 << "r1"
                                              << "r201";
    QTest::addRow("far past the cap") << 500 << 201 << "r300"
                                      << "r500";
}

void ConsoleLogTest::capRemovesTheOldestLines() {
    QFETCH(int, reports);
    QFETCH(int, lines);
    QFETCH(QString, first);
    QFETCH(QString, last);
    FormFixture f(mod_.path());
    for (int i = 1; i <= reports; ++i)
        f->addLog(QStringLiteral("r%1").arg(i));
    const QStringList all = f.logLines();
    // A failed QCOMPARE leaves the function, so first() and last() below never meet an empty list.
    QCOMPARE(all.size(), lines);
    QCOMPARE(all.first(), first);
    QCOMPARE(all.last(), last);
}

// A null QString equals an empty one in the comparison, so what counts here is that the message
// still takes up a line of its own before "next".
void ConsoleLogTest::emptyMessageIsAnEmptyLine() {
    FormFixture f(mod_.path());
    f->addLog(QString());
    f->addLog(QStringLiteral("next"));
    QCOMPARE(f.newLogLines(), (QStringList{QString(), QStringLiteral("next")}));
}

void ConsoleLogTest::newestLineInViewWhenThePageOpensLater() {
    FormFixture f(mod_.path());
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageGo));
    for (int i = 1; i <= 150; ++i)
        f->addLog(QStringLiteral("report %1").arg(i));
    // Writing to the log never changes the page.
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageGo));
    ui(f).Manager->setCurrentIndex(TForm1::PageCmd);
    QApplication::processEvents();
    QScrollBar* bar = control<Memo>(f, "log")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    const QTextBlock lastVisible =
        control<Memo>(f, "log")
            ->cursorForPosition(QPoint(4, control<Memo>(f, "log")->viewport()->height() - 4))
            .block();
    QCOMPARE(lastVisible.text(), QStringLiteral("report 150"));
}

void ConsoleLogTest::userCannotType() {
    FormFixture f(mod_.path());
    ui(f).Manager->setCurrentIndex(TForm1::PageCmd);
    control<Memo>(f, "log")->setFocus();
    QTest::keyClicks(control<Memo>(f, "log"), QStringLiteral("typed"));
    QCOMPARE(f.logLines().size(), 4);
    QVERIFY(!control<Memo>(f, "log")->toPlainText().contains(QStringLiteral("typed")));
}

TARVEN_TEST(ConsoleLogTest);
#include "console_log_test.moc"
