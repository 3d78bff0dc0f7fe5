// SPDX-License-Identifier: GPL-3.0-or-later
// The log on a bare widget: its start lines, its cap, and a name with bytes that are not UTF-8
// written as the lists show it.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/log_page.h"
#include "platform/controls/memo.h"
#include "platform/file_names.h"

#include <QTest>
#include <QTextBlock>

using namespace tarven;
using namespace tarven::test;

namespace {

QStringList linesOf(const Memo* log) {
    QStringList lines;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

class LogPageTest : public QObject {
    Q_OBJECT
private slots:
    // The oldest lines go first, start lines included, once the log holds its cap.
    void capDropsTheOldest_data() {
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("under the cap") << 1 << QStringList{"start 1", "start 2", "r1"};
        QTest::addRow("at the cap") << 2 << QStringList{"start 1", "start 2", "r1", "r2"};
        QTest::addRow("one past") << 3 << QStringList{"start 2", "r1", "r2", "r3"};
        QTest::addRow("far past") << 9 << QStringList{"r6", "r7", "r8", "r9"};
    }
    void capDropsTheOldest() {
        QFETCH(int, added);
        QFETCH(QStringList, lines);
        QWidget tab;
        pages::LogPage page(&tab, {QStringLiteral("start 1"), QStringLiteral("start 2")}, 4);
        for (int i = 1; i <= added; ++i)
            page.addLine(QStringLiteral("r%1").arg(i));
        auto* log = control<Memo>(&tab, "log");
        QVERIFY(log && log->isReadOnly());
        QCOMPARE(linesOf(log), lines);
    }

    void rawBytesShownAsTheListsShowThem() {
        QWidget tab;
        pages::LogPage page(&tab, {}, 10);
        const QString name = names::fromSystem("caf\xe9.qc");
        page.addLine(QStringLiteral(":: Autosaved: ") + name);
        QCOMPARE(linesOf(control<Memo>(&tab, "log")).last(),
                 QStringLiteral(":: Autosaved: ") + names::shown(name));
    }
};

TARVEN_TEST(LogPageTest);

} // namespace

#include "log_page_test.moc"
