// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Man" page on a bare widget: its controls by their design names, built as designed and
// laid out only when asked; what it reports of the user's acts (the directory entered, the
// filter chosen, "Save Man -->", "Create New" with the name typed); its memo's text and state.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/man_page.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_text.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/memo.h"
#include "platform/error.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

class ManPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        guard_ = std::make_unique<CurrentDirGuard>();
        mod_ = std::make_unique<ModDir>();
        QDir::setCurrent(mod_->path());
        tab_ = std::make_unique<QWidget>();
        page_ = new pages::ManPage(tab_.get());
        page_->takeCurrentDirectory();
        tab_->show();
    }
    void cleanup() {
        tab_.reset();
        mod_.reset();
        guard_.reset();
    }

    // Every control with its designed parent and texts; the layout waits for layOut.
    void controlsAsDesigned() {
        auto* panel7 = control<QFrame>(tab_, "Panel7");
        auto* panel8 = control<QFrame>(tab_, "Panel8");
        QVERIFY(panel7 && panel8);
        QCOMPARE(panel7->parentWidget(), tab_.get());
        QCOMPARE(panel8->parentWidget(), panel7);
        QCOMPARE(panel7->width(), 120);
        QCOMPARE(panel8->height(), 152);
        const QStringList block = {"drive",      "auto",  "salvaman",
                                   "create_new", "newqc", "FilterComboBox1"};
        for (const QString& name : block) {
            auto* widget = control<QWidget>(tab_, qPrintable(name));
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(widget->parentWidget(), panel8);
        }
        QCOMPARE(control<DirectoryListBox>(tab_, "dir")->parentWidget(), panel7);
        QCOMPARE(control<Memo>(tab_, "test")->parentWidget(), tab_.get());
        auto* tick = control<QCheckBox>(tab_, "auto");
        QCOMPARE(tick->text(), QStringLiteral("autosave edit"));
        QVERIFY(tick->isChecked());
        QVERIFY(page_->autosave());
        QCOMPARE(control<QPushButton>(tab_, "salvaman")->text(), QStringLiteral("Save Man -->"));
        QCOMPARE(control<QPushButton>(tab_, "create_new")->text(), QStringLiteral("Create New"));
        auto* filter = control<FilterComboBox>(tab_, "FilterComboBox1");
        QCOMPARE(filter->count(), 4);
        QCOMPARE(page_->mask(), QStringLiteral("*.*"));

        QVERIFY(!tab_->layout());
        page_->layOut();
        QVERIFY(tab_->layout());
        QVERIFY(panel7->layout() && panel8->layout());
        QCOMPARE(panel8->layout()->indexOf(control<QWidget>(tab_, "FilterComboBox1")), 5);
    }

    void autosaveTickFollowsTheProgram() {
        page_->setAutosave(false);
        QVERIFY(!page_->autosave());
        QVERIFY(!control<QCheckBox>(tab_, "auto")->isChecked());
        QTest::mouseClick(control<QCheckBox>(tab_, "auto"), Qt::LeftButton);
        QVERIFY(page_->autosave());
    }

    // Enter on a sub-directory of the list enters it: the process's current directory, the
    // page's directory and the intent agree.
    void enteringADirectoryIsReported() {
        mod_->write(QStringLiteral("sub/a.qc"), "x");
        page_->takeCurrentDirectory();
        QCOMPARE(page_->directory(), mod_->path());
        QSignalSpy changed(page_, &pages::ManPage::directoryChanged);
        auto* list = control<DirectoryListBox>(tab_, "dir");
        const QString sub = mod_->filePath(QStringLiteral("sub"));
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->pathOfRow(i) == sub)
                row = i;
        QVERIFY(row >= 0);
        list->setFocus();
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), sub);
        QCOMPARE(page_->directory(), sub);
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()), sub);
        // The same directory again is no change.
        list->setCurrentRow(list->count() - 1);
        for (int i = 0; i < list->count(); ++i)
            if (list->pathOfRow(i) == sub)
                list->setCurrentRow(i);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
    }

    void buttonsAndFilterAsIntents() {
        QSignalSpy save(page_, &pages::ManPage::saveClicked);
        QSignalSpy create(page_, &pages::ManPage::createNewClicked);
        QSignalSpy mask(page_, &pages::ManPage::maskChosen);
        QTest::mouseClick(control<QPushButton>(tab_, "salvaman"), Qt::LeftButton);
        QCOMPARE(save.count(), 1);
        // An empty name is reported too: the window refuses it with its reason.
        QTest::mouseClick(control<QPushButton>(tab_, "create_new"), Qt::LeftButton);
        auto* name = control<EditBox>(tab_, "newqc");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("monsters"));
        QCOMPARE(page_->typedName(), QStringLiteral("monsters"));
        QTest::mouseClick(control<QPushButton>(tab_, "create_new"), Qt::LeftButton);
        QCOMPARE(create.count(), 2);
        QCOMPARE(create.at(0).first().toString(), QString());
        QCOMPARE(create.at(1).first().toString(), QStringLiteral("monsters"));
        auto* filter = control<FilterComboBox>(tab_, "FilterComboBox1");
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(mask.count(), 2);
        QCOMPARE(mask.last().first().toString(), QStringLiteral("*.txt"));
        QCOMPARE(page_->mask(), QStringLiteral("*.txt"));
        QCOMPARE(save.count(), 1);
    }

    // The memo's state as a close and the recovery copies ask for it: a loaded file is no edit,
    // typing is, an emptied memo holds nothing to keep, a put-back text is an edit.
    void memoStateForTheCloseAndTheRecovery() {
        const QString notes = mod_->write(QStringLiteral("notes.txt"), "one\r\ntwo\r\n");
        QSignalSpy changed(page_, &pages::ManPage::memoChanged);
        QSignalSpy saved(page_, &pages::ManPage::memoSaved);
        page_->loadMemo(notes);
        QCOMPARE(page_->memoText(), QStringLiteral("one\ntwo\n"));
        QVERIFY(!page_->memoEdited());
        QVERIFY(!page_->holdsUnsavedText(notes));
        QVERIFY(changed.count() >= 1);

        auto* memo = control<Memo>(tab_, "test");
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("x"));
        QVERIFY(page_->memoEdited());
        QVERIFY(page_->holdsUnsavedText(notes));
        QVERIFY(page_->memoFile().differsFromFile(notes));

        const qsizetype savedBefore = saved.count();
        page_->memoFile().saveToFile(notes);
        QCOMPARE(saved.count(), savedBefore + 1);
        QVERIFY(!page_->memoEdited());
        QCOMPARE(mod_->read(QStringLiteral("notes.txt")), QByteArray("xone\r\ntwo\r\n"));

        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        QVERIFY(!page_->memoEdited());

        page_->restoreMemo(QStringLiteral("kept\n"));
        QVERIFY(page_->memoEdited());
        QCOMPARE(page_->memoText(), QStringLiteral("kept\n"));
    }

    // A file that is no text is refused and the memo keeps its text.
    void refusedLoadKeepsTheMemo() {
        const QString binary = mod_->write(QStringLiteral("progs.dat"), QByteArray("a\0b", 3));
        page_->restoreMemo(QStringLiteral("mine"));
        QVERIFY_THROWS_EXCEPTION(TarvenError, page_->loadMemo(binary));
        QCOMPARE(page_->memoText(), QStringLiteral("mine"));
        QVERIFY(page_->memoEdited());
    }

    // A load over edited text: what the page tells the window (log lines, the bar, the saved
    // text's recovery copy) and what became of the text and its file.
    void openFileKeepsEditedText_data() {
        QTest::addColumn<bool>("autosave");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("load");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<int>("cleared");
        using Load = pages::MemoPage::Load;
        const int none = QMessageBox::NoButton;
        QTest::addRow("autosave") << true << none << int(Load::Loaded) << QByteArray("xa\n") << true
                                  << 0;
        QTest::addRow("asked: save") << false << int(QMessageBox::Save) << int(Load::Loaded)
                                     << QByteArray("xa\n") << false << 1;
        QTest::addRow("asked: discard") << false << int(QMessageBox::Discard) << int(Load::Loaded)
                                        << QByteArray("a\n") << false << 0;
        QTest::addRow("asked: cancel") << false << int(QMessageBox::Cancel) << int(Load::Kept)
                                       << QByteArray("a\n") << false << 0;
    }
    void openFileKeepsEditedText() {
        QFETCH(bool, autosave);
        QFETCH(int, answer);
        QFETCH(int, load);
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, logged);
        QFETCH(int, cleared);
        const QString a = mod_->write(QStringLiteral("a.txt"), "a\n");
        const QString b = mod_->write(QStringLiteral("b.txt"), "b\n");
        QCOMPARE(page_->openFile(a, QString(), autosave), pages::MemoPage::Load::Loaded);
        auto* memo = control<Memo>(tab_, "test");
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("x"));
        QSignalSpy lines(page_, &pages::MemoPage::logLine);
        QSignalSpy saved(page_, &pages::MemoPage::memoSaved);
        QSignalSpy clearedBar(page_, &pages::MemoPage::failureCleared);
        QSignalSpy failure(page_, &pages::MemoPage::failure);
        MessageBoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
        QCOMPARE(int(page_->openFile(b, a, autosave)), load);
        QCOMPARE(answerer.seen().size(), autosave ? 0 : 1);
        if (!autosave)
            QVERIFY(answerer.seen().first().buttons.testFlag(QMessageBox::Save));
        QCOMPARE(mod_->read(QStringLiteral("a.txt")), onDisk);
        QCOMPARE(page_->memoText(), load == int(pages::MemoPage::Load::Kept)
                                        ? QStringLiteral("xa\n")
                                        : QStringLiteral("b\n"));
        QCOMPARE(lines.count(), logged ? 1 : 0);
        if (logged)
            QCOMPARE(lines.first().first().toString(), QStringLiteral(":: Autosaved: ") + a);
        QCOMPARE(saved.isEmpty(), onDisk == "a\n" && load != int(pages::MemoPage::Load::Loaded));
        QCOMPARE(clearedBar.count(), cleared);
        QCOMPARE(failure.count(), 0);
    }

    // A text that cannot be written stays, and the bar says why and names the file not loaded;
    // a memo of no file asks without offering Save.
    void unwritableTextStays() {
        const QString b = mod_->write(QStringLiteral("b.txt"), "b\n");
        page_->restoreMemo(QStringLiteral("mine"));
        QSignalSpy failure(page_, &pages::MemoPage::failure);
        QSignalSpy lines(page_, &pages::MemoPage::logLine);
        const QString gone = mod_->filePath(QStringLiteral("gone/a.txt"));
        QCOMPARE(page_->openFile(b, gone, true), pages::MemoPage::Load::Kept);
        QCOMPARE(page_->memoText(), QStringLiteral("mine"));
        QCOMPARE(failure.count(), 1);
        QVERIFY(failure.first().first().toString().contains(b));
        QCOMPARE(lines.first().first().toString(), QStringLiteral("Autosaved fail!!: "));

        MessageBoxAnswerer answerer(QMessageBox::Cancel);
        QCOMPARE(page_->openFile(b, QString(), true), pages::MemoPage::Load::Kept);
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(!answerer.seen().first().buttons.testFlag(QMessageBox::Save));
    }

    void saveManWritesTheMemoBack() {
        const QString a = mod_->write(QStringLiteral("a.txt"), "a\r\n");
        page_->salvamanClick(QString()); // no file: nothing
        QCOMPARE(page_->openFile(a, QString(), true), pages::MemoPage::Load::Loaded);
        page_->restoreMemo(QStringLiteral("b\n"));
        QSignalSpy cleared(page_, &pages::MemoPage::failureCleared);
        page_->salvamanClick(a);
        QCOMPARE(mod_->read(QStringLiteral("a.txt")), QByteArray("b\r\n"));
        QCOMPARE(cleared.count(), 1);
        QVERIFY(!page_->memoEdited());
    }

    // "Create New" makes the typed file with its banner in the working directory, and never
    // replaces a file or makes one without a name.
    void createNewMakesTheTypedFile() {
        page_->create_newClick(QStringLiteral("monsters"));
        QCOMPARE(mod_->read(QStringLiteral("monsters.qc")),
                 QByteArray("/////////////////////\r\n//  \r\n//  monsters\r\n//  \r\n"
                            "/////////////////////\r\n"));
        mod_->write(QStringLiteral("mine.qc"), "mine");
        QVERIFY_THROWS_EXCEPTION(TarvenError, page_->create_newClick(QStringLiteral("mine")));
        QCOMPARE(mod_->read(QStringLiteral("mine.qc")), QByteArray("mine"));
        QVERIFY_THROWS_EXCEPTION(TarvenError, page_->create_newClick(QString()));
        QVERIFY(!mod_->exists(QStringLiteral(".qc")));
    }

private:
    std::unique_ptr<CurrentDirGuard> guard_;
    std::unique_ptr<ModDir> mod_;
    std::unique_ptr<QWidget> tab_;
    pages::ManPage* page_ = nullptr;
};

TARVEN_TEST(ManPageTest);

} // namespace

#include "man_page_test.moc"
