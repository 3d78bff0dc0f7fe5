// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's everyday keys in the real window, with real keys and clicks: the find bar with
// replace over the editor (saved to disk as replaced, one undo step), the comment toggle,
// Tab and Shift+Tab on selected lines, Enter keeping the indentation, zoom, and the line
// numbers with the caret line, shown at first and hidden by a key whose choice is kept.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/find_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "session/session.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tarven;
using namespace tarven::test;

namespace {

const QByteArray weapons = "float ammo;\r\n"
                           "void() fire =\r\n"
                           "{\r\n"
                           "\tself.ammo = self.ammo - 1;\r\n"
                           "};\r\n";

QByteArray onDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class EditorBasicsTest : public QObject {
    Q_OBJECT
private slots:
    void replaceAllThenSave();
    void findBarStepsWithTheKeys();
    void commentAndIndentKeys();
    void zoomKeysAndTheDesignedSize();
    void lineAidsShownAndKeptHidden();
    void refreshKeepsTheUndoHistory();

private:
    // The window with weapons.qc switched to, as a double click does.
    QString open(FormFixture& f) {
        doubleClickEntry(ui(f).qclista, QStringLiteral("weapons.qc"));
        if (ui(f).Manager->currentIndex() != TForm1::PageEdit)
            qFatal("the file was not switched to");
        ui(f).qcedit->setFocus();
        return path_;
    }

    ModDir mod_;
    QString path_ = mod_.write(QStringLiteral("weapons.qc"), weapons);
};

void EditorBasicsTest::replaceAllThenSave() {
    FormFixture f(mod_.path());
    const QString path = open(f);
    QTest::keyClick(ui(f).qcedit, Qt::Key_H, Qt::ControlModifier);
    FindBar* bar = ui(f).qcedit->findChild<FindBar*>();
    QVERIFY(bar);
    QVERIFY(bar->replaceShown());
    QTRY_VERIFY(bar->findField()->hasFocus());
    QTest::keyClicks(bar->findField(), QStringLiteral("ammo"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 3"));
    QTest::keyClick(bar->findField(), Qt::Key_Tab);
    QTest::keyClicks(bar->replaceField(), QStringLiteral("shells"));
    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("findbarreplaceall")),
                      Qt::LeftButton);
    QCOMPARE(bar->countShown(), QStringLiteral("3 replaced"));
    QCOMPARE(ui(f).qcedit->lineText(3), QStringLiteral("\tself.shells = self.shells - 1;"));
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    QVERIFY(ui(f).qcedit->hasFocus());
    QTest::keyClick(ui(f).qcedit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(onDisk(path), QByteArray(weapons).replace("ammo", "shells"));
    // One undo takes back every replacement, after the save as before it.
    QTest::keyClick(ui(f).qcedit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui(f).qcedit->crlfText().toUtf8(), weapons);
    QTest::keyClick(ui(f).qcedit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(onDisk(path), weapons);
}

void EditorBasicsTest::findBarStepsWithTheKeys() {
    FormFixture f(mod_.path());
    open(f);
    QTest::keyClick(ui(f).qcedit, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = ui(f).qcedit->findChild<FindBar*>();
    QVERIFY(bar);
    QVERIFY(!bar->replaceShown());
    QTRY_VERIFY(bar->findField()->hasFocus());
    QTest::keyClicks(bar->findField(), QStringLiteral("self"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 2"));
    QTest::keyClick(bar->findField(), Qt::Key_F3);
    QCOMPARE(bar->countShown(), QStringLiteral("2 of 2"));
    QTest::keyClick(bar->findField(), Qt::Key_Return);
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 2"));
    QVERIFY(bar->findField()->hasFocus());
    // A bad pattern says why, in the bar.
    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("findbarregex")), Qt::LeftButton);
    QTest::keyClicks(bar->findField(), QStringLiteral("["));
    QVERIFY2(bar->countShown().contains(QStringLiteral("at 6")), qPrintable(bar->countShown()));
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    QVERIFY(ui(f).qcedit->hasFocus());
    // The designed find box is as it was: Enter finds onward and gives the editor the focus.
    ui(f).qcedit->setSelStart(0);
    ui(f).findedit->setFocus();
    QTest::keyClicks(ui(f).findedit, QStringLiteral("fire"));
    QTest::keyClick(ui(f).findedit, Qt::Key_Return);
    QVERIFY(ui(f).qcedit->hasFocus());
    QCOMPARE(ui(f).qcedit->SelText(), QStringLiteral("fire"));
}

void EditorBasicsTest::commentAndIndentKeys() {
    FormFixture f(mod_.path());
    open(f);
    ScintillaEdit* edit = ui(f).qcedit;
    edit->setSelStart(edit->positionOfLine(3) + 3);
    QTest::keyClick(edit, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(edit->lineText(3), QStringLiteral("\t// self.ammo = self.ammo - 1;"));
    QTest::keyClick(edit, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(edit->lineText(3), QStringLiteral("\tself.ammo = self.ammo - 1;"));
    // Tab and Shift+Tab on two selected lines.
    edit->setSelStart(edit->positionOfLine(0));
    edit->setSelLength(edit->positionOfLine(2) - edit->positionOfLine(0));
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->lineText(0), QStringLiteral("\tfloat ammo;"));
    QCOMPARE(edit->lineText(1), QStringLiteral("\tvoid() fire ="));
    QCOMPARE(edit->lineText(2), QStringLiteral("{"));
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(edit->crlfText().toUtf8(), weapons);
    // Enter at the end of an indented line starts the next one as far in.
    edit->setSelStart(edit->positionOfLine(3) + int(edit->lineText(3).size()));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("fired();"));
    QCOMPARE(edit->lineText(4), QStringLiteral("\tfired();"));
}

void EditorBasicsTest::zoomKeysAndTheDesignedSize() {
    FormFixture f(mod_.path());
    open(f);
    auto zoom = [&] {
        return ui(f).qcedit->SendScintilla(QsciScintillaBase::SCI_GETZOOM);
    };
    QTest::keyClick(ui(f).qcedit, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(zoom(), 1L);
    QTest::keyClick(ui(f).qcedit, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(ui(f).qcedit, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(zoom(), -1L);
    QTest::keyClick(ui(f).qcedit, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(zoom(), 0L);
}

void EditorBasicsTest::lineAidsShownAndKeptHidden() {
    {
        FormFixture f(mod_.path());
        open(f);
        QVERIFY(ui(f).qcedit->marginWidth(0) > 0);
        QVERIFY(ui(f).qcedit->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) != 0);
        QTest::keyClick(ui(f).qcedit, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ui(f).qcedit->marginWidth(0), 0);
        QVERIFY(ui(f).qcedit->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) == 0);
    }
    FormFixture next(mod_.path());
    QCOMPARE(ui(next).qcedit->marginWidth(0), 0);
    // Shown again, and so for the runs after this one.
    next->showManagerPage(TForm1::PageEdit);
    ui(next).qcedit->setFocus();
    QTest::keyClick(ui(next).qcedit, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(ui(next).qcedit->marginWidth(0) > 0);
    QVERIFY(next->session().keptSettings().lineAidsShown());
}

void EditorBasicsTest::refreshKeepsTheUndoHistory() {
    FormFixture f(mod_.path());
    const QString path = open(f);
    QVERIFY(ui(f).auto_->isChecked());
    ui(f).qcedit->setSelStart(0);
    QTest::keyClicks(ui(f).qcedit, QStringLiteral("x"));
    // "refresh" writes the text back (autosave edit) and reads it again.
    QTest::mouseClick(ui(f).refresh, Qt::LeftButton);
    QCOMPARE(onDisk(path), "x" + weapons);
    QCOMPARE(ui(f).qcedit->crlfText().toUtf8(), "x" + weapons);
    // The typing is still there to undo, and the colouring as the load gives it.
    QVERIFY(ui(f).qcedit->boldAt(1));
    ui(f).qcedit->setFocus();
    QTest::keyClick(ui(f).qcedit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui(f).qcedit->crlfText().toUtf8(), weapons);
    // A file changed by another program is read as it is now.
    QTest::keyClick(ui(f).qcedit, Qt::Key_S, Qt::ControlModifier);
    mod_.write(QStringLiteral("weapons.qc"), "float other;\r\n");
    QTest::mouseClick(ui(f).refresh, Qt::LeftButton);
    QCOMPARE(ui(f).qcedit->crlfText(), QStringLiteral("float other;\r\n"));
}

TARVEN_TEST(EditorBasicsTest);
#include "editor_basics_test.moc"
