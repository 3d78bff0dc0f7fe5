// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar and the code aids on a bare view, driven with real keys and clicks: finding as
// one types, stepping round with the count shown, a bad pattern's reason, replace one, all and
// in the selection as one undo step each, a view that refuses edits; Tab and Shift+Tab on
// selected lines, Enter keeping the indentation, the comment toggle and the line aids.
#include "support/test_registry.h"

#include "platform/controls/code_editing.h"
#include "platform/controls/find_bar.h"
#include "platform/controls/scintilla_edit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

using tarven::FindBar;
using tarven::ScintillaEdit;

namespace {

const QString code = QStringLiteral("float health;\n"
                                    "void() hurt =\n"
                                    "{\n"
                                    "\tself.health = self.health - 1;\n"
                                    "};\n");

std::unique_ptr<ScintillaEdit> shownView(const QString& text) {
    auto edit = std::make_unique<ScintillaEdit>();
    edit->resize(640, 300);
    edit->setText(text);
    edit->show();
    edit->activateWindow();
    if (!QTest::qWaitForWindowActive(edit.get()))
        qFatal("the view is not shown");
    edit->setFocus();
    return edit;
}

void click(FindBar* bar, const char* name) {
    auto* button = bar->findChild<QToolButton*>(QLatin1String(name));
    if (!button)
        qFatal("no button %s", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class FindBarTest : public QObject {
    Q_OBJECT
private slots:
    void findsAsOneTypesAndStepsRound();
    void optionsAndABadPattern();
    void replacesOneAtATime();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void aViewThatRefusesEditsOnlyFinds();
    void tabIndentsSelectedLines();
    void enterKeepsTheIndentation();
    void commentToggleIsOneUndoStep();
    void lineAidsSitBesideTheText();
    void bracesBesideTheCaretAreMatched();
};

void FindBarTest::findsAsOneTypesAndStepsRound() {
    auto edit = shownView(code);
    // From the caret on: the first "health" after it is the third.
    edit->setSelStart(edit->positionOfLine(3) + 8);
    FindBar* bar = FindBar::of(*edit);
    bar->openFind();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->findField()->hasFocus());
    QVERIFY(!bar->replaceShown());
    QTest::keyClicks(bar->findField(), QStringLiteral("health"));
    QCOMPARE(edit->SelText(), QStringLiteral("health"));
    QCOMPARE(edit->lineOfPosition(edit->SelStart()), 3);
    QCOMPARE(bar->countShown(), QStringLiteral("3 of 3"));
    // Enter goes round to the first; the focus stays in the bar.
    QTest::keyClick(bar->findField(), Qt::Key_Return);
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 3"));
    QCOMPARE(edit->SelStart(), 6);
    QVERIFY(bar->findField()->hasFocus());
    QTest::keyClick(bar->findField(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->countShown(), QStringLiteral("3 of 3"));
    QTest::keyClick(bar->findField(), Qt::Key_F3);
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 3"));
    QTest::keyClick(bar->findField(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar->countShown(), QStringLiteral("3 of 3"));
    // Typed into the view while the bar shows: counted again once the typing rests.
    edit->setSelStart(0);
    QTest::keyClicks(edit.get(), QStringLiteral("health "));
    QTRY_COMPARE(bar->countShown(), QStringLiteral("4 found"));
    bar->findField()->setFocus();
    QTest::keyClick(bar->findField(), Qt::Key_F3);
    QCOMPARE(bar->countShown(), QStringLiteral("2 of 4"));
    QTest::keyClicks(bar->findField(), QStringLiteral("x"));
    QCOMPARE(bar->countShown(), QStringLiteral("not found"));
    QCOMPARE(edit->SelText(), QStringLiteral("health"));
    // Escape gives the focus back to the view, the last match still selected.
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(edit->hasFocus());
    // Opened again over a selected word, the word is what it finds.
    edit->setSelStart(edit->positionOfLine(1) + 7);
    edit->setSelLength(4);
    bar->openFind();
    QCOMPARE(bar->findField()->text(), QStringLiteral("hurt"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 1"));
}

void FindBarTest::optionsAndABadPattern() {
    auto edit = shownView(QStringLiteral("Self self selfish (self)\n"));
    FindBar* bar = FindBar::of(*edit);
    bar->openFind();
    QTest::keyClicks(bar->findField(), QStringLiteral("self"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 4"));
    click(bar, "findbarcase");
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 3"));
    QCOMPARE(edit->SelStart(), 5);
    click(bar, "findbarword");
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 2"));
    click(bar, "findbarregex");
    bar->findField()->selectAll();
    QTest::keyClicks(bar->findField(), QStringLiteral("(self"));
    QVERIFY2(bar->countShown().contains(QStringLiteral("at 6")), qPrintable(bar->countShown()));
    QTest::keyClicks(bar->findField(), QStringLiteral(")"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 2"));
    // The focus never left the field for the clicks on the options.
    QVERIFY(bar->findField()->hasFocus());
}

void FindBarTest::replacesOneAtATime() {
    auto edit = shownView(code);
    FindBar* bar = FindBar::of(*edit);
    bar->openReplace();
    QVERIFY(bar->replaceShown());
    QTest::keyClicks(bar->findField(), QStringLiteral("health"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 3"));
    QTest::keyClick(bar->findField(), Qt::Key_Tab);
    QVERIFY(bar->replaceField()->hasFocus());
    // A replacement that holds what is found is not found again.
    QTest::keyClicks(bar->replaceField(), QStringLiteral("health_max"));
    QTest::keyClick(bar->replaceField(), Qt::Key_Return);
    QCOMPARE(edit->lineText(0), QStringLiteral("float health_max;"));
    QCOMPARE(bar->countShown(), QStringLiteral("2 of 3"));
    click(bar, "findbarreplaceone");
    QCOMPARE(edit->lineText(3), QStringLiteral("\tself.health_max = self.health - 1;"));
    QCOMPARE(bar->countShown(), QStringLiteral("3 of 3"));
    edit->undo();
    QCOMPARE(edit->lineText(3), QStringLiteral("\tself.health = self.health - 1;"));
    QCOMPARE(edit->lineText(0), QStringLiteral("float health_max;"));
}

void FindBarTest::replaceAllIsOneUndoStep_data() {
    QTest::addColumn<bool>("inSelection");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("count");
    QTest::addRow("every match") << false
                                 << QString(code).replace(QStringLiteral("self."),
                                                          QStringLiteral("this->"))
                                 << "2 replaced";
    QTest::addRow("in the selection") << true
                                      << QString(code).replace(QStringLiteral("self.health - 1"),
                                                               QStringLiteral("this->health - 1"))
                                      << "1 replaced";
}

void FindBarTest::replaceAllIsOneUndoStep() {
    QFETCH(bool, inSelection);
    QFETCH(QString, replaced);
    QFETCH(QString, count);
    auto edit = shownView(code);
    const int selected = edit->positionOfLine(3) + 14;
    if (inSelection) {
        // Two lines selected: replace looks inside them alone.
        edit->setSelStart(selected);
        edit->setSelLength(edit->positionOfLine(5) - selected);
    }
    FindBar* bar = FindBar::of(*edit);
    bar->openReplace();
    QCOMPARE(bar->findChild<QWidget*>(QStringLiteral("findbarselection"))->property("checked"),
             QVariant(inSelection));
    QTest::keyClicks(bar->findField(), QStringLiteral("self\\."));
    click(bar, "findbarregex");
    if (inSelection) {
        // Finding moved the selection; the lines to replace in are selected again.
        edit->setSelStart(selected);
        edit->setSelLength(edit->positionOfLine(5) - selected);
    }
    QTest::keyClicks(bar->replaceField(), QStringLiteral("this->"));
    click(bar, "findbarreplaceall");
    QCOMPARE(edit->plainText(), replaced);
    QCOMPARE(bar->countShown(), count);
    if (inSelection)
        QCOMPARE(edit->SelText(), QStringLiteral(" this->health - 1;\r\n};\r\n"));
    edit->undo();
    QCOMPARE(edit->plainText(), code);
}

void FindBarTest::aViewThatRefusesEditsOnlyFinds() {
    auto edit = shownView(code);
    edit->setRefusesEdits(true);
    FindBar* bar = FindBar::of(*edit);
    bar->openReplace();
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->replaceShown());
    QTest::keyClicks(bar->findField(), QStringLiteral("hurt"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 1"));
    bar->replaceAll();
    QCOMPARE(edit->plainText(), code);
}

void FindBarTest::tabIndentsSelectedLines() {
    auto edit = shownView(QStringLiteral("a;\nb;\nc;\n"));
    tarven::setUpCodeEditing(*edit);
    edit->setSelStart(1);
    edit->setSelLength(edit->positionOfLine(1) + 1 - 1);
    QTest::keyClick(edit.get(), Qt::Key_Tab);
    QCOMPARE(edit->plainText(), QStringLiteral("\ta;\n\tb;\nc;\n"));
    QTest::keyClick(edit.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(edit->plainText(), QStringLiteral("a;\nb;\nc;\n"));
    edit->undo();
    QCOMPARE(edit->plainText(), QStringLiteral("\ta;\n\tb;\nc;\n"));
    edit->undo();
    QCOMPARE(edit->plainText(), QStringLiteral("a;\nb;\nc;\n"));
    // Inside one line a tab still takes the selection's place.
    edit->setSelStart(0);
    edit->setSelLength(1);
    QTest::keyClick(edit.get(), Qt::Key_Tab);
    QCOMPARE(edit->lineText(0), QStringLiteral("\t;"));
}

void FindBarTest::enterKeepsTheIndentation() {
    auto edit = shownView(QStringLiteral("{\n\tif (a)\n    b();\n"));
    tarven::setUpCodeEditing(*edit);
    edit->setSelStart(edit->positionOfLine(1) + int(edit->lineText(1).size()));
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClicks(edit.get(), QStringLiteral("x;"));
    QCOMPARE(edit->lineText(2), QStringLiteral("\tx;"));
    edit->setSelStart(edit->positionOfLine(3) + int(edit->lineText(3).size()));
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClicks(edit.get(), QStringLiteral("y;"));
    QCOMPARE(edit->lineText(4), QStringLiteral("    y;"));
    QCOMPARE(edit->crlfText().count(QStringLiteral("\r\n")), 5);
}

void FindBarTest::commentToggleIsOneUndoStep() {
    const QString text = QStringLiteral("void() a =\n{\n\tb();\n};\n");
    auto edit = shownView(text);
    tarven::setUpCodeEditing(*edit);
    edit->setSelStart(edit->positionOfLine(1));
    edit->setSelLength(edit->positionOfLine(3) - edit->positionOfLine(1));
    tarven::toggleLineComments(*edit);
    QCOMPARE(edit->plainText(), QStringLiteral("void() a =\n// {\n// \tb();\n};\n"));
    QCOMPARE(edit->SelText(), QStringLiteral("// {\r\n// \tb();"));
    tarven::toggleLineComments(*edit);
    QCOMPARE(edit->plainText(), text);
    edit->undo();
    edit->undo();
    QCOMPARE(edit->plainText(), text);
    // No selection: the caret's line.
    edit->setSelStart(edit->positionOfLine(3));
    tarven::toggleLineComments(*edit);
    QCOMPARE(edit->lineText(3), QStringLiteral("// };"));
    edit->undo();
    QCOMPARE(edit->plainText(), text);
}

void FindBarTest::lineAidsSitBesideTheText() {
    auto edit = shownView(code);
    tarven::setUpCodeEditing(*edit);
    const long plainLeft = edit->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
    tarven::showLineAids(*edit, true);
    QVERIFY(edit->marginWidth(0) > 0);
    QVERIFY(edit->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) != 0);
    // The text moves right by the margin: the margin lies beside it, not over it.
    QCOMPARE(edit->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L),
             plainLeft + long(edit->marginWidth(0)));
    tarven::showLineAids(*edit, false);
    QCOMPARE(edit->marginWidth(0), 0);
    QVERIFY(edit->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) == 0);
}

void FindBarTest::bracesBesideTheCaretAreMatched() {
    auto edit = shownView(QStringLiteral("void() a =\n{\n\tb();\n};\n"));
    tarven::setUpCodeEditing(*edit);
    // Pixels in the matched braces' shade: none until the caret stands beside a brace.
    auto shaded = [&] {
        QApplication::processEvents();
        const QImage picture = edit->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == QColor(0xc8, 0xe6, 0xc8) ? 1 : 0;
        return count;
    };
    edit->setSelStart(2);
    QCOMPARE(shaded(), 0);
    edit->setSelStart(edit->positionOfLine(1));
    QVERIFY(shaded() > 0);
    // The round brackets of line 2 are a pair of their own.
    edit->setSelStart(edit->positionOfLine(2) + 2);
    QVERIFY(shaded() > 0);
}

TARVEN_TEST(FindBarTest);
#include "find_bar_test.moc"
