// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Snip" page on a bare widget: its controls by their design names, the list of the
// directory's .snip files, and what it reports of the user's acts ("save as ..." with the name
// typed, a snippet double clicked).
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/snip_page.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"

#include <QDir>
#include <QFrame>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

QStringList entries(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

class SnipPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        guard_ = std::make_unique<CurrentDirGuard>();
        mod_ = std::make_unique<ModDir>();
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::SnipPage(tab_.get());
        tab_->show();
    }
    void cleanup() {
        tab_.reset();
        mod_.reset();
        guard_.reset();
    }

    void controlsAsDesigned() {
        auto* panel4 = control<QFrame>(tab_, "Panel4");
        auto* panel10 = control<QFrame>(tab_, "Panel10");
        QVERIFY(panel4 && panel10);
        QCOMPARE(panel4->parentWidget(), tab_.get());
        QCOMPARE(panel10->parentWidget(), panel4);
        QCOMPARE(panel4->width(), 121);
        QCOMPARE(panel10->height(), 51);
        QCOMPARE(control<QPushButton>(tab_, "salvaxss")->parentWidget(), panel10);
        QCOMPARE(control<QPushButton>(tab_, "salvaxss")->text(), QStringLiteral("save as ..."));
        QCOMPARE(control<EditBox>(tab_, "xxtfile")->parentWidget(), panel10);
        QCOMPARE(control<FileListBox>(tab_, "xxtfilebox")->parentWidget(), panel4);
        QCOMPARE(control<FileListBox>(tab_, "xxtfilebox")->mask(), QStringLiteral("*.snip"));
        QCOMPARE(control<Memo>(tab_, "xxtcode")->parentWidget(), tab_.get());
        QVERIFY(!tab_->layout());
        page_->layOut();
        QVERIFY(tab_->layout() && panel4->layout() && panel10->layout());
    }

    // The list shows the directory's snippets only, and reads it again when asked.
    void listsTheDirectorysSnippets() {
        mod_->write(QStringLiteral("a.snip"), "a");
        mod_->write(QStringLiteral("b.qc"), "b");
        page_->setDirectory(mod_->path());
        auto* list = control<FileListBox>(tab_, "xxtfilebox");
        QCOMPARE(entries(list), QStringList{QStringLiteral("a.snip")});
        mod_->write(QStringLiteral("c.snip"), "c");
        page_->readFilesAnew();
        QCOMPARE(entries(list), (QStringList{QStringLiteral("a.snip"), QStringLiteral("c.snip")}));
    }

    void saveAsAndDoubleClickAsIntents() {
        const QString snip = mod_->write(QStringLiteral("walk.snip"), "w");
        page_->setDirectory(mod_->path());
        QSignalSpy save(page_, &pages::SnipPage::saveAsClicked);
        QSignalSpy chosen(page_, &pages::SnipPage::snippetChosen);
        auto* name = control<EditBox>(tab_, "xxtfile");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("run"));
        QTest::mouseClick(control<QPushButton>(tab_, "salvaxss"), Qt::LeftButton);
        QCOMPARE(save.count(), 1);
        QCOMPARE(save.first().first().toString(), QStringLiteral("run"));

        auto* list = control<FileListBox>(tab_, "xxtfilebox");
        doubleClickEntry(list, QStringLiteral("walk.snip"));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), snip);
        // Enter with nothing selected chooses nothing.
        list->clearSelection();
        list->setCurrentItem(nullptr);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
    }

    void memoLoadsAndTellsItsState() {
        const QString snip = mod_->write(QStringLiteral("walk.snip"), "a\nb\n");
        page_->loadMemo(snip);
        QCOMPARE(page_->memoText(), QStringLiteral("a\nb\n"));
        QVERIFY(!page_->memoEdited());
        page_->restoreMemo(QStringLiteral("c"));
        QVERIFY(page_->memoEdited());
        QVERIFY(page_->holdsUnsavedText(snip));
    }

    // "save as ...": the memo as name.snip in the directory, over one of that name, with the
    // log lines of each end; the name field is emptied whatever happened.
    void saveAsWritesTheSnippet() {
        page_->setDirectory(mod_->path());
        page_->restoreMemo(QStringLiteral("walk\n"));
        auto* name = control<EditBox>(tab_, "xxtfile");
        QSignalSpy lines(page_, &pages::SnipPage::logLine);
        name->setText(QStringLiteral("run"));
        QCOMPARE(
            QDir::toNativeSeparators(page_->salvaxssClick(QStringLiteral("run"), mod_->path())),
            mod_->filePath(QStringLiteral("run.snip")));
        QCOMPARE(mod_->read(QStringLiteral("run.snip")), QByteArray("walk\r\n"));
        QCOMPARE(entries(control<FileListBox>(tab_, "xxtfilebox")),
                 QStringList{QStringLiteral("run.snip")});
        QCOMPARE(name->text(), QString());
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.at(0).first().toString(), QStringLiteral("Save snip!!: "));
        QCOMPARE(lines.at(1).first().toString(), QStringLiteral("file: run.snip"));

        lines.clear();
        QCOMPARE(page_->salvaxssClick(QString(), mod_->path()), QString());
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).first().toString(), QStringLiteral("file: .snip"));

        lines.clear();
        const QString gone = mod_->filePath(QStringLiteral("gone"));
        QCOMPARE(page_->salvaxssClick(QStringLiteral("run"), gone), QString());
        QCOMPARE(lines.at(0).first().toString(), QStringLiteral("Save fail!!: "));
    }

private:
    std::unique_ptr<CurrentDirGuard> guard_;
    std::unique_ptr<ModDir> mod_;
    std::unique_ptr<QWidget> tab_;
    pages::SnipPage* page_ = nullptr;
};

TARVEN_TEST(SnipPageTest);

} // namespace

#include "snip_page_test.moc"
