// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a place from the results list, on the real window: the file switched to through the
// normal switch, the caret on the line as a compiler counts it, the line in the middle of the view.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/result_entry.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

// Sixty numbered lines, so a line near the end cannot be in view without scrolling.
QByteArray numberedLines(const char* tag) {
    QByteArray bytes;
    for (int i = 1; i <= 60; ++i)
        bytes += QByteArray(tag) + " line " + QByteArray::number(i) + "\r\n";
    return bytes;
}

int caretLine(const ScintillaEdit& edit) {
    return edit.lineOfPosition(edit.SelStart());
}

// The first and last line the editor's view shows.
std::pair<int, int> visibleLines(ScintillaEdit& edit) {
    const int top = edit.firstVisibleLine();
    const int bottom = top + int(edit.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) - 1;
    return {top, bottom};
}

void activateRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    // On failure this leaves only the helper; the calling test runs on to its own checks.
    QVERIFY(item);
    // visualItemRect() answers in viewport coordinates, so the clicks go to the viewport and not
    // to the list widget.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class OpenLocationTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        mod_ = std::make_unique<ModDir>();
        mod_->write(QStringLiteral("a.qc"), numberedLines("a"));
        mod_->write(QStringLiteral("b.qc"), numberedLines("b"));
        form_ = std::make_unique<FormFixture>(mod_->path());
        (*form_)->resize(887, 556);
        doubleClickEntry(ui(form_->form()).qclista, QStringLiteral("a.qc"));
        QCOMPARE((*form_)->session().editPath, mod_->filePath(QStringLiteral("a.qc")));
    }
    void cleanup() {
        form_.reset();
        mod_.reset();
    }

    void doubleClickOpensAnotherFileAtItsLine() {
        FormFixture& f = *form_;
        ui(f).qcedit->setSelStart(ui(f).qcedit->textLength());
        QTest::keyClicks(ui(f).qcedit, "edit");
        f.markLog();
        const QString b = mod_->filePath(QStringLiteral("b.qc"));
        f->showResults(
            QStringLiteral("1 errors, 0 warnings: progs.dat not written"),
            {{b, 45, 0, QStringLiteral("error: type mismatch"), ResultEntry::Kind::Error}});
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageResults));
        QCOMPARE(ui(f).resultline->text(),
                 QStringLiteral("1 errors, 0 warnings: progs.dat not written"));
        QCOMPARE(ui(f).resultlist->item(0)->text(),
                 QStringLiteral("b.qc:45: error: type mismatch"));

        activateRow(ui(f).resultlist, 0);
        // Through the normal switch: the edited file is written back first.
        QVERIFY(mod_->read(QStringLiteral("a.qc")).endsWith("edit\r\n"));
        QCOMPARE(f.newLogLines(),
                 QStringList{":: Autosaved: " + mod_->filePath(QStringLiteral("a.qc"))});
        QCOMPARE(f->session().editPath, b);
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
        QCOMPARE(ui(f).qcedit->lineText(caretLine(*ui(f).qcedit)), QStringLiteral("b line 45"));
        // The caret status tells the place gone to, not the one left.
        QCOMPARE(ui(f).editbar->currentMessage(), QStringLiteral("[45/61]"));
        const auto [top, bottom] = visibleLines(*ui(f).qcedit);
        QVERIFY2(top < 44 - 2 && bottom > 44 + 2, "the line is not at the view's edge");
        QVERIFY(ui(f).qcedit->hasFocus());
    }

    void enterOpensInTheSameFileWithoutSaving() {
        FormFixture& f = *form_;
        f.markLog();
        const QString a = mod_->filePath(QStringLiteral("a.qc"));
        f->showResults(QStringLiteral("2 hits"),
                       {{a, 3, 0, QStringLiteral("a line 3"), ResultEntry::Kind::Info},
                        {a, 58, 4, QStringLiteral("a line 58"), ResultEntry::Kind::Info}});
        ui(f).resultlist->setFocus();
        ui(f).resultlist->setCurrentRow(1);
        QTest::keyClick(ui(f).resultlist, Qt::Key_Return);
        QCOMPARE(f->session().editPath, a);
        QCOMPARE(caretLine(*ui(f).qcedit), 57);
        QCOMPARE(ui(f).qcedit->SelStart() - ui(f).qcedit->positionOfLine(57), 3);
        QCOMPARE(ui(f).editbar->currentMessage(), QStringLiteral("[58/61]"));
        QVERIFY(f.newLogLines().isEmpty());
    }

    void aMessageNamingNoFileOpensNothing() {
        FormFixture& f = *form_;
        f.markLog();
        f->showResults(QStringLiteral("compiled: progs.dat written, 1 warnings"),
                       {{{},
                         0,
                         0,
                         QStringLiteral("warning: Model progs/dog.mdl was used but not precached"),
                         ResultEntry::Kind::Warning}});
        QCOMPARE(ui(f).resultlist->item(0)->text(),
                 QStringLiteral("warning: Model progs/dog.mdl was used but not precached"));
        activateRow(ui(f).resultlist, 0);
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageResults));
        QCOMPARE(f->session().editPath, mod_->filePath(QStringLiteral("a.qc")));
        QVERIFY(f.newLogLines().isEmpty());
    }

    void aLineOutsideTheFileIsClamped() {
        FormFixture& f = *form_;
        f->openLocation(mod_->filePath(QStringLiteral("a.qc")), 9999);
        QCOMPARE(ui(f).qcedit->lineText(caretLine(*ui(f).qcedit)), QStringLiteral("a line 60"));
        f->openLocation(mod_->filePath(QStringLiteral("a.qc")), 0);
        QCOMPARE(caretLine(*ui(f).qcedit), 0);
    }

private:
    std::unique_ptr<ModDir> mod_;
    std::unique_ptr<FormFixture> form_;
};

TARVEN_TEST(OpenLocationTest);
#include "open_location_test.moc"
