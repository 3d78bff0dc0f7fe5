// SPDX-License-Identifier: GPL-3.0-or-later
// The Help page on a bare widget: what it shows and what it asks of whoever holds it, without
// the window.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "navigation/find_popup.h"
#include "pages/help_page.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

class HelpPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::HelpPage(tab_.get());
        tab_->resize(600, 400);
        tab_->show();
    }
    void cleanup() { tab_.reset(); }

    // Nothing heavy is made until the page is built; built twice, it is made once.
    void notebookMadeOnceWhenBuilt() {
        QVERIFY(!control<Notebook>(tab_, "TabbedNotebook2"));
        QVERIFY(!page_->built());
        QVERIFY(!page_->accelerator(u'B', true));
        page_->build();
        page_->build();
        QCOMPARE(tab_->findChildren<Notebook*>().size(), 1);
        Notebook* notebook = control<Notebook>(tab_, "TabbedNotebook2");
        QVERIFY(notebook && notebook->isVisible());
        QCOMPARE(notebook->currentIndex(), 4);
        QVERIFY(!control<Memo>(tab_, "Memo1")->toPlainText().isEmpty());
    }

    // F1's entry: the page asks to be shown before it selects the line; a name no page has
    // asks nothing and changes nothing.
    void entryAsksToBeShown() {
        QSignalSpy asked(page_, &pages::HelpPage::showRequested);
        QVERIFY(!page_->showEntry(QStringLiteral("no_reference_names_this")));
        QCOMPARE(asked.count(), 0);
        Notebook* notebook = control<Notebook>(tab_, "TabbedNotebook2");
        QCOMPARE(notebook->currentIndex(), 4);

        QVERIFY(page_->showEntry(QStringLiteral("vectoangles")));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(notebook->tabText(notebook->currentIndex()), QStringLiteral("QCman - &Builtin"));
        QVERIFY(control<Memo>(tab_, "Memo4")
                    ->textCursor()
                    .selectedText()
                    .contains(QStringLiteral("vectoangles")));
    }

    // Ctrl+F's field takes the memo's selection; Return finds onward, red when nothing is found.
    void findOnThePageShowing() {
        page_->openFind();
        QVERIFY(!control<navigation::FindPopup>(tab_, "helpfind")); // no notebook, no field
        QVERIFY(page_->showEntry(QStringLiteral("vectoangles")));
        page_->openFind();
        auto* field = control<navigation::FindPopup>(tab_, "helpfind");
        QVERIFY(field && field->isVisible());
        Memo* memo = control<Memo>(tab_, "Memo4");
        field->field()->setText(QStringLiteral("VECTOANGLES"));
        const int from = memo->textCursor().position();
        QTest::keyClick(field->field(), Qt::Key_Return);
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("vectoangles"));
        QVERIFY(memo->textCursor().position() != from);
        QVERIFY(field->field()->styleSheet().isEmpty());
        field->field()->setText(QStringLiteral("no such text on the page"));
        QTest::keyClick(field->field(), Qt::Key_Return);
        QVERIFY(!field->field()->styleSheet().isEmpty());
    }

    // An Alt letter of the notebook shows its tab only when asked to execute.
    void accelerators() {
        page_->build();
        Notebook* notebook = control<Notebook>(tab_, "TabbedNotebook2");
        QVERIFY(page_->accelerator(u'B', false));
        QCOMPARE(notebook->currentIndex(), 4);
        QVERIFY(page_->accelerator(u'B', true));
        QCOMPARE(notebook->currentIndex(), 3);
        QVERIFY(!page_->accelerator(u'Z', true));
        QCOMPARE(notebook->currentIndex(), 3);
    }

private:
    std::unique_ptr<QWidget> tab_;
    pages::HelpPage* page_ = nullptr;
};

TARVEN_TEST(HelpPageTest);

} // namespace

#include "help_page_test.moc"
