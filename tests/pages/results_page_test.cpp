// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Results" page on a bare widget: how an entry reads, which place a double click, Enter
// and F8 ask for, and the compiler offer beside the summary.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/results_page.h"
#include "platform/result_entry.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

using Kind = ResultEntry::Kind;

class ResultsPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        here_ = std::make_unique<CurrentDirGuard>();
        QVERIFY(QDir::setCurrent(mod_.path()));
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::ResultsPage(tab_.get());
        tab_->show();
    }
    void cleanup() {
        tab_.reset();
        here_.reset();
    }

    // Inside the working directory a path reads as the compiler writes it; the column only for
    // a search's hits; a message naming no file is its text alone.
    void entriesRead_data() {
        QTest::addColumn<ResultEntry>("entry");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("colour");
        const QString inside = mod_.filePath(QStringLiteral("weapons.qc"));
        const QString outside = QDir::toNativeSeparators(QStringLiteral("/elsewhere/defs.qc"));
        QTest::addRow("error inside") << ResultEntry{inside, 12, 5, "type mismatch", Kind::Error}
                                      << "weapons.qc:12: type mismatch" << QColor(0xB0, 0, 0);
        QTest::addRow("warning outside")
            << ResultEntry{outside, 3, 0, "unused", Kind::Warning}
            << outside + QStringLiteral(":3: unused") << QColor(0x80, 0x60, 0);
        QTest::addRow("hit with its column")
            << ResultEntry{inside, 12, 5, "self.health", Kind::Info, true}
            << "weapons.qc:12:5: self.health" << QColor(0, 0, 0);
        QTest::addRow("no line") << ResultEntry{inside, 0, 5, "file", Kind::Info, true}
                                 << "weapons.qc: file" << QColor(0, 0, 0);
        QTest::addRow("no file") << ResultEntry{{}, 4, 1, "compiled in 1 s", Kind::Info}
                                 << "compiled in 1 s" << QColor(0, 0, 0);
    }
    void entriesRead() {
        QFETCH(ResultEntry, entry);
        QFETCH(QString, line);
        QFETCH(QColor, colour);
        page_->showResults(QStringLiteral("1 found"), {entry});
        QCOMPARE(control<QLabel>(tab_, "resultline")->text(), QStringLiteral("1 found"));
        QListWidget* list = control<QListWidget>(tab_, "resultlist");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), line);
        QCOMPARE(list->item(0)->foreground().color(), colour);
        QCOMPARE(list->currentRow(), 0);
    }

    // The newest list replaces the older one; an empty one leaves no entry current.
    void aNewListReplacesTheOld() {
        page_->showResults(QStringLiteral("2"), {entry(1), entry(2)});
        page_->showResults(QStringLiteral("none"), {});
        QCOMPARE(control<QListWidget>(tab_, "resultlist")->count(), 0);
        QCOMPARE(control<QLabel>(tab_, "resultline")->text(), QStringLiteral("none"));
        QSignalSpy open(page_, &pages::ResultsPage::openRequested);
        page_->openNext(1);
        QCOMPARE(open.size(), 0);
    }

    void doubleClickAndEnterAskForThePlace() {
        page_->showResults(QStringLiteral("3"), {entry(1), entry(2), entry(3)});
        QSignalSpy open(page_, &pages::ResultsPage::openRequested);
        QListWidget* list = control<QListWidget>(tab_, "resultlist");
        const QRect second = list->visualItemRect(list->item(1));
        // A double click comes after the press and release of its first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(open.size(), 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.last(), (QVariantList{entry(2).path, 2, 7}));
        list->setFocus();
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(open.size(), 2);
        QCOMPARE(open.last().at(1).toInt(), 3);
    }

    // F8 (1) and Shift+F8 (-1): the first F8 opens the current entry of a new list; entries that
    // name no file are passed over; the walk goes round.
    void nextAndPreviousPlace_data() {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("opened"); // the lines asked for, one a step
        QTest::addRow("F8 opens the first, then on") << QList<int>{1, 1} << QList<int>{1, 2};
        QTest::addRow("round, past the message")
            << QList<int>{1, 1, 1, 1} << QList<int>{1, 2, 4, 1};
        QTest::addRow("Shift+F8 first goes back round") << QList<int>{-1} << QList<int>{4};
        QTest::addRow("back and forth") << QList<int>{1, 1, -1} << QList<int>{1, 2, 1};
    }
    void nextAndPreviousPlace() {
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, opened);
        ResultEntry message{{}, 0, 0, QStringLiteral("a note"), Kind::Info};
        page_->showResults(QStringLiteral("4"), {entry(1), entry(2), message, entry(4)});
        QSignalSpy open(page_, &pages::ResultsPage::openRequested);
        QList<int> lines;
        for (int step : steps) {
            page_->openNext(step);
            lines << open.last().at(1).toInt();
        }
        QCOMPARE(lines, opened);
        QCOMPARE(control<QListWidget>(tab_, "resultlist")->currentRow(),
                 opened.last() == 4 ? 3 : opened.last() - 1);
    }

    // F8 goes on from the entry opened by a double click, not from the first.
    void nextGoesOnFromTheOpenedEntry() {
        page_->showResults(QStringLiteral("3"), {entry(1), entry(2), entry(3)});
        QListWidget* list = control<QListWidget>(tab_, "resultlist");
        QSignalSpy open(page_, &pages::ResultsPage::openRequested);
        page_->openResult(list->item(1));
        list->setCurrentRow(1);
        page_->openNext(1);
        QCOMPARE(open.last().at(1).toInt(), 3);
    }

    void theCompilerOffer() {
        auto* button = control<QPushButton>(tab_, "resultaction");
        QVERIFY(!button->isVisible());
        QCOMPARE(page_->offer(), QString());
        QSignalSpy taken(page_, &pages::ResultsPage::offerTaken);
        page_->offerCompiler(QStringLiteral("fteqcc"));
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Compile with fteqcc"));
        QCOMPARE(page_->offer(), QStringLiteral("fteqcc"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().first().toString(), QStringLiteral("fteqcc"));
        page_->withdrawOffer();
        QVERIFY(!button->isVisible());
        QCOMPARE(page_->offer(), QString());
        // A click that reaches the button once the offer is gone offers nothing.
        button->click();
        QCOMPARE(taken.size(), 1);
    }

private:
    ResultEntry entry(int line) const {
        return ResultEntry{mod_.filePath(QStringLiteral("f%1.qc").arg(line)), line, line + 5,
                           QStringLiteral("at %1").arg(line), Kind::Warning};
    }

    ModDir mod_;
    std::unique_ptr<CurrentDirGuard> here_;
    std::unique_ptr<QWidget> tab_;
    pages::ResultsPage* page_ = nullptr;
};

} // namespace

TARVEN_TEST(ResultsPageTest);
#include "results_page_test.moc"
