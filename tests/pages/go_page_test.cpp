// SPDX-License-Identifier: GPL-3.0-or-later
// The "&GO!" page on a bare widget: its fields by their design names, and what it reports of
// the user's acts (and never of the program's).
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/go_page.h"
#include "platform/controls/edit_box.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

class GoPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::GoPage(tab_.get());
        tab_->show();
    }
    void cleanup() { tab_.reset(); }

    void fieldsByTheirDesignNames() {
        const QStringList texts = {"tq145", "tundra", "", "d:\\quake", "frikqcc", ""};
        QCOMPARE(pages::GoPage::fieldNames().size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            const QString& name = pages::GoPage::fieldNames().at(i);
            QCOMPARE(page_->field(name), texts.at(i));
            QCOMPARE(control<EditBox>(tab_, qPrintable(name))->text(), texts.at(i));
        }
        QCOMPARE(page_->field(QStringLiteral("toolcheck")), QString());
    }

    // Typing reports the field and its text; the program setting it reports nothing.
    void onlyTheUsersEditsAreReported() {
        QSignalSpy edited(page_, &pages::GoPage::fieldEdited);
        page_->setField(QStringLiteral("nameqcc"), QStringLiteral("fteqcc"));
        QCOMPARE(page_->field(QStringLiteral("nameqcc")), QStringLiteral("fteqcc"));
        QCOMPARE(edited.count(), 0);
        EditBox* box = control<EditBox>(tab_, "quakepath");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("/g"));
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last(), (QVariantList{QStringLiteral("quakepath"), QStringLiteral("/g")}));
    }

    // "Go!", F5 and "QCC!" as intents; the compile colour on "QCC!" and back.
    void buttonsAsIntents() {
        QSignalSpy go(page_, &pages::GoPage::goClicked);
        QSignalSpy qcc(page_, &pages::GoPage::qccClicked);
        QTest::mouseClick(control<QPushButton>(tab_, "go"), Qt::LeftButton);
        page_->pressGo();
        auto* button = control<QPushButton>(tab_, "Button6");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(go.count(), 2);
        QCOMPARE(qcc.count(), 1);
        const QColor idle = button->palette().color(QPalette::Button);
        page_->showCompiling(true, idle);
        QVERIFY(button->property("compiling").toBool());
        QVERIFY(button->palette().color(QPalette::Button) != idle);
        page_->showCompiling(false, idle);
        QVERIFY(!button->property("compiling").toBool());
        QCOMPARE(button->palette().color(QPalette::Button), idle);
    }

    void toolchainShownOnceRevealed() {
        auto* label = control<QLabel>(tab_, "toolcheck");
        page_->showToolchain(QStringLiteral("winquake: tq145 not found"));
        QCOMPARE(label->text(), QStringLiteral("winquake: tq145 not found"));
        QVERIFY(!label->isVisible());
        page_->revealToolchain();
        QVERIFY(label->isVisible());
    }

private:
    std::unique_ptr<QWidget> tab_;
    pages::GoPage* page_ = nullptr;
};

TARVEN_TEST(GoPageTest);

} // namespace

#include "go_page_test.moc"
