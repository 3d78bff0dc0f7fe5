// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's document: the editor's own for the file it holds as on disk, while the page
// shows; a document of its own read from the disk otherwise. And in the window: a click on the
// edited file shares, a switch of page lets go.
#include "session/session.h"
#include "support/editor_page.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "workspace/preview_document.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using tarven::FormatRun;
using tarven::ScintillaEdit;
using tarven::workspace::PreviewDocument;

namespace {

bool sameDocument(const ScintillaEdit& a, const ScintillaEdit& b) {
    return a.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER) ==
           b.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class PreviewDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        edited_ = dir_->filePath(QStringLiteral("edited.qc"));
        other_ = dir_->filePath(QStringLiteral("other.qc"));
        writeFile(edited_, "void() main;\r\n");
        writeFile(other_, "float x;\r\n");
        editor_ = std::make_unique<ScintillaEdit>();
        preview_ = std::make_unique<ScintillaEdit>();
        preview_->setRefusesEdits(true);
        editor_->loadFromFile(edited_);
        editor_->mergeFormats({FormatRun{0, 4, true, QColor()}});
        rule_ = std::make_unique<PreviewDocument>(*preview_, *editor_);
    }
    void cleanup() {
        rule_.reset();
        preview_.reset();
        editor_.reset();
        dir_.reset();
    }

    void theEditedFileAsOnDiskIsShared() {
        rule_->show(edited_, edited_);
        QVERIFY(rule_->sharesEditor());
        QVERIFY(sameDocument(*preview_, *editor_));
        QCOMPARE(preview_->plainText(), QStringLiteral("void() main;\n"));
        // Plain, as the disk copy read into the preview shows; the editor keeps its picture.
        QVERIFY(!preview_->boldAt(0));
        QVERIFY(editor_->boldAt(0));
    }

    void unsavedEditsAndOtherFilesGetTheirOwn() {
        // Another file.
        rule_->show(other_, edited_);
        QVERIFY(!rule_->sharesEditor());
        QCOMPARE(preview_->plainText(), QStringLiteral("float x;\n"));
        // The edited file with unsaved edits: the disk copy, not the edits.
        editor_->setSelStart(0);
        editor_->setSelText(QStringLiteral("// edit\n"));
        rule_->show(edited_, edited_);
        QVERIFY(!rule_->sharesEditor());
        QVERIFY(!sameDocument(*preview_, *editor_));
        QCOMPARE(preview_->plainText(), QStringLiteral("void() main;\n"));
        // Changed on disk by another program: the new disk copy.
        editor_->undo();
        writeFile(edited_, "entity e;\r\n");
        rule_->show(edited_, edited_);
        QVERIFY(!rule_->sharesEditor());
        QCOMPARE(preview_->plainText(), QStringLiteral("entity e;\n"));
    }

    // A load into the shared document would have replaced the editor's text with another file's.
    void anotherFileAfterSharingLeavesTheEditorAlone() {
        rule_->show(edited_, edited_);
        QVERIFY(rule_->sharesEditor());
        rule_->show(other_, edited_);
        QVERIFY(!rule_->sharesEditor());
        QCOMPARE(editor_->plainText(), QStringLiteral("void() main;\n"));
        QCOMPARE(preview_->plainText(), QStringLiteral("float x;\n"));
        QVERIFY(!editor_->differsFromFile(edited_));
        QVERIFY(editor_->boldAt(0));
    }

    void hiddenPageLetsGoAndShownTakesAgain() {
        rule_->show(edited_, edited_);
        rule_->pageShown(false, edited_);
        QVERIFY(!rule_->sharesEditor());
        QVERIFY(!sameDocument(*preview_, *editor_));
        QCOMPARE(editor_->plainText(), QStringLiteral("void() main;\n"));
        rule_->pageShown(true, edited_);
        QVERIFY(rule_->sharesEditor());
        QCOMPARE(preview_->plainText(), QStringLiteral("void() main;\n"));
        // Edited while the page was hidden: the disk copy when it shows again.
        rule_->pageShown(false, edited_);
        editor_->setSelStart(0);
        editor_->setSelText(QStringLiteral("x"));
        rule_->pageShown(true, edited_);
        QVERIFY(!rule_->sharesEditor());
        QCOMPARE(preview_->plainText(), QStringLiteral("void() main;\n"));
        // A preview of its own is kept while hidden.
        rule_->show(other_, edited_);
        rule_->pageShown(false, edited_);
        QCOMPARE(preview_->plainText(), QStringLiteral("float x;\n"));
    }

    // The editor's load of the file the preview read: the preview's document, as a read
    // would have left the editor, and shared again by the preview once its page shows.
    void handOverGivesTheEditorThePreviewsDocument() {
        writeFile(other_, "float x;\n");
        rule_->show(other_, edited_);
        const long previewed = preview_->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
        rule_->pageShown(false, edited_);
        const std::optional<PreviewDocument::HandedOver> handed = rule_->handOver(other_);
        QVERIFY(handed);
        QCOMPARE(handed->loaded.lineBreak, tarven::text::LineBreak::Lf);
        QCOMPARE(editor_->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER), previewed);
        QCOMPARE(editor_->crlfText(), QStringLiteral("float x;\r\n"));
        // In the plain style: the bold the editor gave its old text is not this text's.
        QVERIFY(!editor_->boldAt(0));
        QVERIFY(editor_->stylesPlain());
        QVERIFY(!editor_->isUndoAvailable());
        QCOMPARE(editor_->SelStart(), 0);
        QVERIFY(!editor_->differsFromFile(other_));
        QVERIFY(editor_->differsFromFile(edited_));
        QVERIFY(!editor_->fileChangedOnDisk(other_));
        QCOMPARE(preview_->textLength(), 0);
        QVERIFY(!rule_->sharesEditor());
        // The same document, not a copy, when the page shows again.
        rule_->pageShown(true, other_);
        QVERIFY(rule_->sharesEditor());
        QVERIFY(sameDocument(*preview_, *editor_));
        QCOMPARE(preview_->plainText(), QStringLiteral("float x;\n"));
        // An edit is one undo step back to the text loaded, and a save keeps the file's break.
        rule_->pageShown(false, other_);
        editor_->setSelStart(0);
        editor_->setSelText(QStringLiteral("// x\n"));
        QVERIFY(editor_->differsFromFile(other_));
        editor_->undo();
        QCOMPARE(editor_->plainText(), QStringLiteral("float x;\n"));
        QVERIFY(!editor_->isUndoAvailable());
        editor_->redo();
        editor_->saveToFile(other_);
        QFile saved(other_);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("// x\nfloat x;\n"));
    }

    // Whenever the preview's document is not path's disk copy as the preview read it, the
    // editor reads the file itself.
    void handOverRefusesWhatIsNotTheDiskCopy_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("another file previewed") << 0;
        QTest::newRow("changed on disk since the click") << 1;
        QTest::newRow("the preview shares the editor's document") << 2;
        QTest::newRow("removed since the click") << 3;
    }
    void handOverRefusesWhatIsNotTheDiskCopy() {
        QFETCH(int, kind);
        QString asked = other_;
        switch (kind) {
        case 0:
            rule_->show(other_, edited_);
            asked = edited_;
            break;
        case 1:
            rule_->show(other_, edited_);
            writeFile(other_, "float changed;\r\n");
            break;
        case 2:
            rule_->show(edited_, edited_);
            QVERIFY(rule_->sharesEditor());
            asked = edited_;
            break;
        case 3:
            rule_->show(other_, edited_);
            QVERIFY(QFile::remove(other_));
            break;
        default:
            QFAIL("no such case");
        }
        const QString editorText = editor_->plainText();
        const QString previewText = preview_->plainText();
        QVERIFY(!rule_->handOver(asked));
        QCOMPARE(editor_->plainText(), editorText);
        QCOMPARE(preview_->plainText(), previewText);
        QVERIFY(editor_->boldAt(0));
        QVERIFY(!editor_->differsFromFile(edited_));
    }

    // Made ahead for the text the preview read: it comes with the document handed over; the
    // work for a file clicked before, or for a text that changed since, comes to no one.
    void madeAheadComesWithItsTextOnly() {
        const QString third = dir_->filePath(QStringLiteral("third.qc"));
        writeFile(third, "string(float f) name =\r\n");
        writeFile(other_, "void() go =\r\n");
        QSignalSpy made(&rule_->ahead(), &tarven::editor::SwitchAhead::prepared);
        rule_->show(other_, edited_);
        rule_->show(third, edited_);
        QTRY_COMPARE(made.count(), 1);
        QVERIFY(!rule_->handOver(other_));
        const std::optional<PreviewDocument::HandedOver> handed = rule_->handOver(third);
        QVERIFY(handed);
        QVERIFY(handed->prepared);
        QCOMPARE(handed->prepared->index, QStringList{QStringLiteral("string(float f) name =")});
        QCOMPARE(handed->prepared->looks.bytes.size(), std::size_t(24));

        rule_->show(other_, edited_);
        QTRY_COMPARE(made.count(), 2);
        const quint64 ready = made.at(1).at(0).toULongLong();
        preview_->setText(QStringLiteral("float changed;"));
        QVERIFY(!rule_->ahead().take(ready));
    }

    void theWindowSharesWhileSeeShows() {
        tarven::test::EditorPage page;
        const QString path = page.dir().write(QStringLiteral("shown.qc"), "float f; // x\r\n");
        ui(page).qclista->readAnew();
        tarven::test::doubleClickEntry(ui(page).qclista, QStringLiteral("shown.qc"));
        QCOMPARE(page->session().editPath, path);
        tarven::test::clickEntry(ui(page).qclista, QStringLiteral("shown.qc"));
        QCOMPARE(ui(page).Manager->currentIndex(), int(TForm1::PageSee));
        QVERIFY(sameDocument(*ui(page).veer, *ui(page).qcedit));
        QCOMPARE(ui(page).veer->plainText(), QStringLiteral("float f; // x\n"));
        QCOMPARE(ui(page).veer->frameShape(), QFrame::Box);
        page->showManagerPage(TForm1::PageEdit);
        QVERIFY(!sameDocument(*ui(page).veer, *ui(page).qcedit));
        // Typing in the editor, then the See page again: the disk copy, not the typing.
        ui(page).qcedit->setFocus();
        QTest::keyClicks(ui(page).qcedit, QStringLiteral("zz"));
        page->showManagerPage(TForm1::PageSee);
        QVERIFY(!sameDocument(*ui(page).veer, *ui(page).qcedit));
        QCOMPARE(ui(page).veer->plainText(), QStringLiteral("float f; // x\n"));
        QVERIFY(ui(page).qcedit->plainText().contains(QStringLiteral("zz")));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString edited_;
    QString other_;
    std::unique_ptr<ScintillaEdit> editor_;
    std::unique_ptr<ScintillaEdit> preview_;
    std::unique_ptr<PreviewDocument> rule_;
};

TARVEN_TEST(PreviewDocumentTest);
#include "preview_document_test.moc"
