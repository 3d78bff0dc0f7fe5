// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Edit" page on a bare widget: its controls by their design names, its own tools acting
// on its editor (the search box, go-to-line, the head line, the caret status), and what it
// reports to the window by signals.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "pages/edit_page.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_edit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

class EditPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> tab_;
    pages::EditPage* page_ = nullptr;

    ScintillaEdit* editor() const { return &page_->editor(); }
    template <class W> W* at(const char* name) const { return control<W>(tab_, name); }
    // Selects from anchor to position (editor positions, a line break counting two).
    void select(int anchor, int position) {
        editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                static_cast<unsigned long>(editor()->bytePosition(anchor)),
                                editor()->bytePosition(position));
    }
    static void typeAndEnter(QWidget* box, const QString& text) {
        box->setFocus();
        if (!text.isEmpty())
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init() {
        tab_ = std::make_unique<QWidget>();
        tab_->resize(800, 400);
        page_ = new pages::EditPage(tab_.get());
        page_->layOut();
        tab_->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab_.get()));
    }
    void cleanup() { tab_.reset(); }

    // Made with their final parents, texts and sizes; the layout made once, in the design's
    // order from the top.
    void controlsAsDesigned() {
        QCOMPARE(editor()->objectName(), QStringLiteral("qcedit"));
        QCOMPARE(editor()->parentWidget(), tab_.get());
        QCOMPARE(at<EditBox>("findedit")->parentWidget(), at<QFrame>("HeaderControl2"));
        QCOMPARE(at<DefinitionBox>("com")->parentWidget(), at<QFrame>("HeaderControl2"));
        QCOMPARE(at<QStatusBar>("editbar")->parentWidget(), at<QFrame>("Panel9"));
        QCOMPARE(at<QFrame>("Panel11")->parentWidget(), at<QFrame>("Panel9"));
        const QList<QPair<const char*, QString>> texts = {
            {"syntaxcolor", "syntaxcolor"}, {"refresh", "refresh"}, {"Button7", "Go!"}};
        for (const auto& [name, text] : texts) {
            QCOMPARE(at<QPushButton>(name)->text(), text);
            QCOMPARE(at<QPushButton>(name)->parentWidget(), at<QFrame>("Panel11"));
        }
        QCOMPARE(at<QLabel>("Label1")->text(), QStringLiteral("HEAD"));
        QCOMPARE(at<QLabel>("Label4")->text(), QStringLiteral("CMD"));
        QCOMPARE(at<EditBox>("findedit")->toolTip(), QStringLiteral("Text to find from top."));
        QCOMPARE(at<EditBox>("commander")->width(), 121);
        QLayout* column = tab_->layout();
        QVERIFY(column);
        QCOMPARE(column->count(), 3);
        QCOMPARE(column->itemAt(0)->widget(), at<QFrame>("HeaderControl2"));
        QCOMPARE(column->itemAt(1)->widget(), editor());
        QCOMPARE(column->itemAt(2)->widget(), at<QFrame>("Panel9"));
        // A second lay-out leaves the first in place (no second layout, no warning).
        page_->layOut();
        QCOMPARE(tab_->layout(), column);
    }

    // The find box searches past the selection; a pick in the definition box after it searches
    // from the top again, and so does Enter in it when the find box was left empty.
    void searchBoxThenDefinitionBox_data() {
        QTest::addColumn<QString>("findText");
        QTest::addColumn<int>("afterFind");
        QTest::addRow("find box used") << "self" << 10;
        QTest::addRow("find box empty") << "" << 2;
    }
    void searchBoxThenDefinitionBox() {
        QFETCH(QString, findText);
        QFETCH(int, afterFind);
        editor()->setText(QStringLiteral("self\nx = self;\ny = self;"));
        select(2, 2);
        typeAndEnter(at<EditBox>("findedit"), findText);
        QCOMPARE(editor()->SelStart(), afterFind);
        if (!findText.isEmpty()) {
            QCOMPARE(editor()->SelLength(), 4);
            QCOMPARE(at<DefinitionBox>("com")->currentText(), findText);
            QCOMPARE(QApplication::focusWidget(), editor());
        }
        auto* com = at<DefinitionBox>("com");
        select(20, 20);
        // Into the box first: the focus coming in rebuilds the index, which empties the field.
        com->setFocus();
        com->setEditText(QStringLiteral("SELF"));
        QTest::keyClick(com, Qt::Key_Return);
        QCOMPARE(editor()->SelStart(), 0);
        QCOMPARE(editor()->SelLength(), 4);
        QCOMPARE(QApplication::focusWidget(), editor());
    }

    // Go to line: the caret to the line's start with one character selected, the box emptied,
    // the log told; numbers past the end go to the end.
    void goToLine_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("position");
        QTest::addRow("second line") << "1" << 4;
        QTest::addRow("first line") << "0" << 0;
        QTest::addRow("below the first") << "-7" << 0;
        QTest::addRow("past the end") << "99" << 12;
    }
    void goToLine() {
        QFETCH(QString, typed);
        QFETCH(int, position);
        editor()->setText(QStringLiteral("ab\ncd\nef\n"));
        QSignalSpy log(page_, &pages::EditPage::logLine);
        typeAndEnter(at<EditBox>("num"), typed);
        QCOMPARE(editor()->SelStart(), position);
        QCOMPARE(at<EditBox>("num")->text(), QString());
        QCOMPARE(QApplication::focusWidget(), editor());
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.first().first().toString(), QStringLiteral("Currado"));
    }

    // The head line goes in front of the text with a CR LF; the box is emptied.
    void headLine() {
        editor()->setText(QStringLiteral("body"));
        typeAndEnter(at<EditBox>("uptext"), QStringLiteral("// head"));
        QCOMPARE(editor()->crlfText(), QStringLiteral("// head\r\nbody"));
        QCOMPARE(at<EditBox>("uptext")->text(), QString());
    }

    // The caret status: asked for, on a key (before it acts) and on a mouse button.
    void caretStatus() {
        auto shown = [this] {
            return at<QStatusBar>("editbar")->currentMessage();
        };
        editor()->setText(QStringLiteral("ab\ncd\nef"));
        select(0, 5);
        page_->showCaretStatus();
        QCOMPARE(shown(), QStringLiteral("[2/4]"));
        editor()->setFocus();
        QTest::keyClick(editor(), Qt::Key_Down);
        QCOMPARE(shown(), QStringLiteral("[2/4]"));
        QTest::keyClick(editor(), Qt::Key_Shift);
        QCOMPARE(shown(), QStringLiteral("[3/4]"));
        const QPoint first = editor()->positionRect(0).center();
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(shown(), QStringLiteral("[1/4]"));
    }

    // The report's lines painted, an error's and a warning's colour; lines counted from 1.
    void reportMarks() {
        editor()->setText(QStringLiteral("a\nb\nc\n"));
        page_->showReportMarks({{1, true}, {3, false}});
        const std::vector<ScintillaEdit::LineMark> expected = {{0, QColor(255, 214, 214)},
                                                               {2, QColor(255, 243, 196)}};
        QCOMPARE(editor()->lineMarks(), expected);
        page_->showReportMarks({});
        QVERIFY(editor()->lineMarks().empty());
    }

    // "syntaxcolor" colours the page's own editor: the last range coloured ends selected, the
    // focus in the editor; the reset leaves the whole text selected.
    void syntaxcolorColoursTheEditor() {
        editor()->setText(QStringLiteral("void x;\n// c\nfloat y;\n"));
        at<EditBox>("num")->setFocus();
        at<QPushButton>("syntaxcolor")->click();
        QCOMPARE(editor()->SelText(), QStringLiteral("// c\r\n"));
        QCOMPARE(QApplication::focusWidget(), editor());
        page_->resetColor();
        QCOMPARE(editor()->SelStart(), 0);
        QCOMPARE(editor()->SelLength(), editor()->textLength());
    }

    // What reaches beyond the page is said by signals, once each.
    void buttonsAndCommandLineAsIntents() {
        QSignalSpy refresh(page_, &pages::EditPage::refreshClicked);
        QSignalSpy go(page_, &pages::EditPage::goClicked);
        QSignalSpy command(page_, &pages::EditPage::commandEntered);
        QTest::mouseClick(at<QPushButton>("refresh"), Qt::LeftButton);
        QTest::mouseClick(at<QPushButton>("Button7"), Qt::LeftButton);
        typeAndEnter(at<EditBox>("commander"), QString());
        QCOMPARE(command.count(), 0);
        typeAndEnter(at<EditBox>("commander"), QStringLiteral("dir /w"));
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(go.count(), 1);
        QCOMPARE(command.count(), 1);
        QCOMPARE(command.first().first().toString(), QStringLiteral("dir /w"));
        // The command line keeps its text, as it always has.
        QCOMPARE(at<EditBox>("commander")->text(), QStringLiteral("dir /w"));
    }

    // Typing tells of the text typed into and changed; the program's change only of the change.
    void editorIntents() {
        QSignalSpy typed(page_, &pages::EditPage::typedInto);
        QSignalSpy changed(page_, &pages::EditPage::textChanged);
        editor()->setText(QStringLiteral("ab"));
        QCOMPARE(typed.count(), 0);
        QVERIFY(changed.count() > 0);
        changed.clear();
        editor()->setFocus();
        QTest::keyClick(editor(), Qt::Key_End);
        QCOMPARE(typed.count(), 0);
        QTest::keyClick(editor(), Qt::Key_X);
        QCOMPARE(typed.count(), 1);
        QVERIFY(changed.count() > 0);
        QCOMPARE(editor()->plainText(), QStringLiteral("abx"));
    }

    // Ctrl+click asks for the definition; a plain click and a Ctrl+drag do not.
    void ctrlClickAsksForTheDefinition() {
        editor()->setText(QStringLiteral("float health;\n"));
        QSignalSpy wanted(page_, &pages::EditPage::definitionWanted);
        QWidget* view = editor()->viewport();
        const QPoint word = editor()->positionRect(8).center();
        QTest::mouseClick(view, Qt::LeftButton, {}, word);
        QCOMPARE(wanted.count(), 0);
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, word);
        QCOMPARE(wanted.count(), 1);
        QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier,
                          editor()->positionRect(6).center());
        QTest::mouseMove(view, editor()->positionRect(12).center());
        QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier,
                            editor()->positionRect(12).center());
        QVERIFY(editor()->SelLength() > 0);
        QCOMPARE(wanted.count(), 1);
    }

    // The index: rebuilt from the editor's text when the focus moves into the definition box
    // or the user changes its text, line by line as a rebuild gives it, or a list shown; the
    // program's changes raise nothing.
    void definitionIndex() {
        auto* com = at<DefinitionBox>("com");
        const QStringList two = {QStringLiteral("void() a ="),
                                 QStringLiteral("float(float x) b =")};
        editor()->setText(QStringLiteral("void() a =\n{\n};\nfloat(float x) b =\n{\n};\n"));
        QSignalSpy changed(com, &DefinitionBox::changed);
        page_->buildIndex();
        QCOMPARE(com->entries(), two);
        page_->showIndex({});
        const QStringList lines = editor()->plainText().split(u'\n');
        for (const QString& line : lines)
            page_->addIndexEntry(line);
        QCOMPARE(com->entries(), two);
        page_->showIndex({QStringLiteral("stale")});
        QCOMPARE(changed.count(), 0);
        editor()->setFocus();
        QTest::mouseClick(com->lineEdit(), Qt::LeftButton);
        QCOMPARE(com->entries(), two);
        editor()->setText(QStringLiteral("void() c =\n"));
        QTest::keyClick(com, Qt::Key_Z);
        QCOMPARE(com->entries(), QStringList{QStringLiteral("void() c =")});
    }
};

TARVEN_TEST(EditPageTest);

} // namespace

#include "edit_page_test.moc"
