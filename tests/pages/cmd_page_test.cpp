// SPDX-License-Identifier: GPL-3.0-or-later
// The console's bar on a bare widget: Enter in the box echoes and runs the command, what the
// command reads comes from the window's answer and what it changes goes back as an intent;
// "?" lists the commands. The answers themselves are the console's rules (tests/console).
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "console/console_commands.h"
#include "pages/cmd_page.h"
#include "pages/log_page.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/memo.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

QStringList texts(const QSignalSpy& spy) {
    QStringList lines;
    for (const QVariantList& call : spy)
        lines << call.at(0).toString();
    return lines;
}

class CmdPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::CmdPage(tab_.get());
        tab_->show();
    }
    void cleanup() { tab_.reset(); }

    // The state is asked for at each command; the tick goes back only when a command changed
    // it (the window's box has no event bound, so a set to the same value would be no act).
    void enterRunsTheCommand_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QVariantList>("autosaveSet");
        QTest::addRow("dir reads the directory")
            << "dir" << true << QStringList{"> dir", "Dir Path \"/home/me/mod\"", "Ok."}
            << QVariantList{};
        QTest::addRow("autosave 1 ticks")
            << "autosave 1" << false << QStringList{"> autosave 1", "autosave 1", "Ok.", "Ok."}
            << QVariantList{true};
        QTest::addRow("autosave 0 unticks")
            << "autosave 0" << true << QStringList{"> autosave 0", "autosave 0", "Ok.", "Ok."}
            << QVariantList{false};
        QTest::addRow("autosave 1 already ticked")
            << "autosave 1" << true << QStringList{"> autosave 1", "autosave 1", "Ok.", "Ok."}
            << QVariantList{};
        QTest::addRow("unknown") << "Dir" << false
                                 << QStringList{"> Dir", "Dir unknom action.", "Ok."}
                                 << QVariantList{};
    }
    void enterRunsTheCommand() {
        QFETCH(QString, input);
        QFETCH(bool, ticked);
        QFETCH(QStringList, logged);
        QFETCH(QVariantList, autosaveSet);
        int asked = 0;
        page_->setStateSource([&] {
            ++asked;
            return console::ConsoleState{QStringLiteral("/home/me/mod"), ticked};
        });
        QSignalSpy log(page_, &pages::CmdPage::logged);
        QSignalSpy tick(page_, &pages::CmdPage::autosaveSet);
        EditBox* box = control<EditBox>(tab_, "cmd");
        box->setFocus();
        QTest::keyClicks(box, input);
        QCOMPARE(asked, 0);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(texts(log), logged);
        QCOMPARE(asked, 1);
        QCOMPARE(tick.size(), autosaveSet.size());
        if (!autosaveSet.isEmpty())
            QCOMPARE(tick.first().first(), autosaveSet.first());
        QCOMPARE(box->text(), QString());
    }

    // An empty box runs nothing on Enter; other keys type and run nothing; a page the window
    // gave no answer to still answers (an empty directory, the box unticked) instead of failing.
    void onlyEnterWithATextRuns() {
        QSignalSpy log(page_, &pages::CmdPage::logged);
        EditBox* box = control<EditBox>(tab_, "cmd");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("dir"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(log.size(), 0);
        QCOMPARE(box->text(), QStringLiteral("dir"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(texts(log), (QStringList{"> dir", "Dir Path \"\"", "Ok."}));
    }

    void helpListsTheCommandsAlone() {
        QSignalSpy log(page_, &pages::CmdPage::logged);
        EditBox* box = control<EditBox>(tab_, "cmd");
        QTest::keyClicks(box, QStringLiteral("half typed"));
        QTest::mouseClick(control<QPushButton>(tab_, "help"), Qt::LeftButton);
        QCOMPARE(texts(log), console::helpLines());
        QCOMPARE(box->text(), QStringLiteral("half typed"));
    }

    // Laid out when the page first shows: the log fills the page above the 24-pixel bar, which
    // holds the box and "?" side by side.
    void theBarStandsUnderTheLog() {
        QWidget tab;
        pages::LogPage log(&tab, {QStringLiteral("start")}, 10);
        pages::CmdPage page(&tab);
        page.layOut(log);
        tab.resize(700, 400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        auto* bar = control<QFrame>(&tab, "Panel3");
        auto* memo = control<Memo>(&tab, "log");
        auto* box = control<EditBox>(&tab, "cmd");
        QCOMPARE(bar->geometry(), QRect(0, 376, 700, 24));
        QCOMPARE(memo->geometry(), QRect(0, 0, 700, 376));
        QCOMPARE(box->parentWidget(), bar);
        QCOMPARE(box->width(), 525);
        QCOMPARE(control<QPushButton>(&tab, "help")->geometry().left(),
                 box->geometry().right() + 1);
    }

private:
    std::unique_ptr<QWidget> tab_;
    pages::CmdPage* page_ = nullptr;
};

} // namespace

TARVEN_TEST(CmdPageTest);
#include "cmd_page_test.moc"
