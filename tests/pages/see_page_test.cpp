// SPDX-License-Identifier: GPL-3.0-or-later
// The "&See" page on a bare widget: a wrapping preview the user cannot edit, and its frame,
// which marks the disk copy of the file being edited.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/see_page.h"
#include "platform/controls/scintilla_edit.h"

#include <QLayout>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

class SeePageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::SeePage(tab_.get());
        tab_->show();
    }
    void cleanup() { tab_.reset(); }

    // The view the window's rules are handed is the page's own, by its design name.
    void thePreviewByItsDesignName() {
        ScintillaEdit* veer = control<ScintillaEdit>(tab_, "veer");
        QVERIFY(veer);
        QCOMPARE(&page_->preview(), veer);
        QCOMPARE(veer->wrapMode(), QsciScintilla::WrapWord);
        QCOMPARE(veer->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Typing, deleting and pasting leave the text as it is; the program still sets it.
    void theUserCannotEdit() {
        ScintillaEdit& veer = page_->preview();
        veer.setText(QStringLiteral("void() main = {};"));
        veer.setFocus();
        QTest::keyClicks(&veer, QStringLiteral("xy"));
        QTest::keyClick(&veer, Qt::Key_Delete);
        QTest::keyClick(&veer, Qt::Key_Backspace);
        QTest::keyClick(&veer, Qt::Key_Return);
        QCOMPARE(veer.text(), QStringLiteral("void() main = {};"));
        QVERIFY(!veer.isReadOnly());
    }

    void theFrameMarksTheEditedFile() {
        ScintillaEdit& veer = page_->preview();
        QCOMPARE(veer.frameShape(), QFrame::Box);
        page_->markEditedFile(false);
        QCOMPARE(veer.frameShape(), QFrame::NoFrame);
        page_->markEditedFile(true);
        QCOMPARE(veer.frameShape(), QFrame::Box);
    }

    void laidOutItFillsThePage() {
        QVERIFY(!tab_->layout());
        page_->layOut();
        tab_->resize(500, 300);
        tab_->layout()->activate();
        QCOMPARE(page_->preview().geometry(), tab_->rect());
    }

private:
    std::unique_ptr<QWidget> tab_;
    pages::SeePage* page_ = nullptr;
};

} // namespace

TARVEN_TEST(SeePageTest);
#include "see_page_test.moc"
