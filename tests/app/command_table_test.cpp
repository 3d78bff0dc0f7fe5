// SPDX-License-Identifier: GPL-3.0-or-later
// The window's table of commands: no two commands can be reached by one key, none takes a
// designed accelerator away, the README lists every key, and the new keys act in the window.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/commands.h"
#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/find_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/result_entry.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace tarven;
using namespace tarven::test;
using tarven::app::Command;
using tarven::app::commands;

namespace {

// Every Alt accelerator the window's design gives: the letters after "&" in its tabs, buttons
// and group boxes (the Help notebook's included).
QList<QKeySequence> designedAccelerators(TForm1& form) {
    QList<QKeySequence> keys;
    auto add = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    };
    for (auto* bar : form.findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            add(bar->tabText(i));
    for (auto* button : form.findChildren<QAbstractButton*>())
        add(button->text());
    for (auto* box : form.findChildren<QGroupBox*>())
        add(box->title());
    return keys;
}

// The key cells of the README's tables of keys: each cell's keys, split at commas and "or".
QStringList readmeKeys() {
    QFile file(QStringLiteral(TARVEN_README));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the README cannot be read");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QStringList keys;
    bool inKeys = false;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("## ")))
            inKeys = line == QStringLiteral("## Keys");
        if (!inKeys || !line.startsWith(QStringLiteral("| ")))
            continue;
        const QString cell = line.section(u'|', 1, 1);
        for (const QString& key : cell.split(QRegularExpression(QStringLiteral(",|\\bor\\b"))))
            keys.append(key.trimmed());
    }
    return keys;
}

} // namespace

class CommandTableTest : public QObject {
    Q_OBJECT

private slots:
    void noKeyReachesTwoCommands();
    void noCommandTakesADesignedAccelerator();
    void theReadmeListsEveryKey();
    void goToLineCountsFromOne();
    void resultKeysWalkThePlacesRound();
    void compileAndGameKeysPressTheirButtons_data();
    void compileAndGameKeysPressTheirButtons();
    void pageKeysActOnlyOnTheirPage();
    void findBarOnTheSeePageOnlyFinds();
    void zoomKeysOnTheSeePage();

private:
    ModDir mod_;
};

void CommandTableTest::noKeyReachesTwoCommands() {
    const QList<Command>& rows = commands();
    for (int a = 0; a < rows.size(); ++a)
        for (int b = a; b < rows.size(); ++b)
            for (const QKeySequence& key : rows[a].keys) {
                const int shared = int(rows[b].keys.count(key));
                if (a == b ? shared > 1
                           : shared > 0 && app::scopesMeet(rows[a].scope, rows[b].scope))
                    QFAIL(qPrintable(QStringLiteral("%1 is bound to both %2 and %3")
                                         .arg(key.toString(), QLatin1String(rows[a].id),
                                              QLatin1String(rows[b].id))));
            }
}

void CommandTableTest::noCommandTakesADesignedAccelerator() {
    FormFixture f(mod_.path());
    f->ensureHelpNotebook();
    const QList<QKeySequence> designed = designedAccelerators(f.form());
    // The page letters of the design, at the least: a search that found none would prove nothing.
    QVERIFY(designed.contains(QKeySequence(Qt::ALT | Qt::Key_G)));
    QVERIFY(designed.contains(QKeySequence(Qt::ALT | Qt::Key_I)));
    for (const Command& command : commands())
        for (const QKeySequence& key : command.keys)
            QVERIFY2(!designed.contains(key), command.id);
}

void CommandTableTest::theReadmeListsEveryKey() {
    const QStringList listed = readmeKeys();
    for (const Command& command : commands())
        for (const QKeySequence& key : command.keys)
            QVERIFY2(
                listed.contains(key.toString(QKeySequence::PortableText)),
                qPrintable(key.toString() + QStringLiteral(" of ") + QLatin1String(command.id)));
}

void CommandTableTest::goToLineCountsFromOne() {
    mod_.write(QStringLiteral("lines.qc"), "void() one =\r\n{\r\n};\r\nfloat four;\r\n");
    FormFixture f(mod_.path());
    doubleClickEntry(ui(f).qclista, QStringLiteral("lines.qc"));
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
    ui(f).qcedit->setFocus();
    QTest::keyClick(ui(f).qcedit, Qt::Key_G, Qt::ControlModifier);
    auto* field = ui(f).qcedit->findChild<QLineEdit*>(QStringLiteral("gotolineedit"));
    QVERIFY(field);
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->text(), QStringLiteral("1"));
    QTest::keyClicks(field, QStringLiteral("4"));
    QCOMPARE(field->text(), QStringLiteral("4"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(ui(f).qcedit->lineOfPosition(ui(f).qcedit->SelStart()), 3);
    QVERIFY(ui(f).qcedit->hasFocus());
    // A line past the end goes to the last one, as a compiler's stale message would.
    QTest::keyClick(ui(f).qcedit, Qt::Key_G, Qt::ControlModifier);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("99"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(ui(f).qcedit->lineOfPosition(ui(f).qcedit->SelStart()), ui(f).qcedit->lineCount() - 1);
}

void CommandTableTest::resultKeysWalkThePlacesRound() {
    const QString a = mod_.write(QStringLiteral("a.qc"), "float a1;\r\nfloat a2;\r\nfloat a3;\r\n");
    FormFixture f(mod_.path());
    const QList<ResultEntry> entries = {
        {QString(), 0, 0, QStringLiteral("a summary names no place"), ResultEntry::Kind::Info},
        {a, 2, 1, QStringLiteral("second"), ResultEntry::Kind::Error},
        {a, 3, 1, QStringLiteral("third"), ResultEntry::Kind::Warning},
    };
    f->showResults(QStringLiteral("2 places"), entries, true);
    auto caretLine = [&] {
        return ui(f).qcedit->lineOfPosition(ui(f).qcedit->SelStart()) + 1;
    };
    QTest::keyClick(ui(f).resultlist, Qt::Key_F8);
    QCOMPARE(ui(f).resultlist->currentRow(), 1);
    QCOMPARE(caretLine(), 2);
    QTest::keyClick(ui(f).qcedit, Qt::Key_F8);
    QCOMPARE(caretLine(), 3);
    // Round past the entry that names no place.
    QTest::keyClick(ui(f).qcedit, Qt::Key_F8);
    QCOMPARE(ui(f).resultlist->currentRow(), 1);
    QTest::keyClick(ui(f).qcedit, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(ui(f).resultlist->currentRow(), 2);
    QCOMPARE(caretLine(), 3);
}

void CommandTableTest::compileAndGameKeysPressTheirButtons_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addRow("F7") << int(Qt::Key_F7) << int(Qt::NoModifier) << "qccarranca";
    QTest::addRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "qccarranca";
    QTest::addRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "go";
}

void CommandTableTest::compileAndGameKeysPressTheirButtons() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);
    FormFixture f(mod_.path());
    auto* pressed = f->findChild<QPushButton*>(button);
    QVERIFY(pressed);
    // The button's own handler is what runs; it is kept from starting anything here.
    pressed->disconnect(&f.form());
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    ui(f).Manager->setCurrentIndex(TForm1::PageEdit);
    ui(f).qcedit->setFocus();
    QTest::keyClick(ui(f).qcedit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.count(), 1);
}

void CommandTableTest::pageKeysActOnlyOnTheirPage() {
    FormFixture f(mod_.path());
    ui(f).Manager->setCurrentIndex(TForm1::PageMan);
    QTest::keyClick(ui(f).Manager, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!ui(f).qcedit->findChild<QLineEdit*>(QStringLiteral("gotolineedit")));
    QTest::keyClick(ui(f).Manager, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!ui(f).veer->findChild<FindBar*>());
}

void CommandTableTest::findBarOnTheSeePageOnlyFinds() {
    mod_.write(QStringLiteral("seen.qc"), "float frags;\r\nvoid() addfrag =\r\n{\r\n\tfrags = "
                                          "frags + 1;\r\n};\r\n");
    FormFixture f(mod_.path());
    clickEntry(ui(f).qclista, QStringLiteral("seen.qc"));
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageSee));
    ui(f).veer->setFocus();
    QTest::keyClick(ui(f).veer, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = ui(f).veer->findChild<FindBar*>();
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->replaceShown());
    QTRY_VERIFY(bar->findField()->hasFocus());
    QTest::keyClicks(bar->findField(), QStringLiteral("frags"));
    QCOMPARE(bar->countShown(), QStringLiteral("1 of 3"));
    QTest::keyClick(bar->findField(), Qt::Key_F3);
    QCOMPARE(bar->countShown(), QStringLiteral("2 of 3"));
    QCOMPARE(ui(f).veer->lineOfPosition(ui(f).veer->SelStart()), 3);
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    QVERIFY(ui(f).veer->hasFocus());
    // F3 goes on with the last search from the preview itself.
    QTest::keyClick(ui(f).veer, Qt::Key_F3);
    QCOMPARE(ui(f).veer->SelStart(), ui(f).veer->positionOfLine(3) + 9);
    QTest::keyClick(ui(f).veer, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(ui(f).veer->lineOfPosition(ui(f).veer->SelStart()), 3);
    QCOMPARE(ui(f).veer->SelStart(), ui(f).veer->positionOfLine(3) + 1);
}

void CommandTableTest::zoomKeysOnTheSeePage() {
    mod_.write(QStringLiteral("seen.qc"), "float frags;\r\n");
    FormFixture f(mod_.path());
    clickEntry(ui(f).qclista, QStringLiteral("seen.qc"));
    ui(f).veer->setFocus();
    QTest::keyClick(ui(f).veer, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(ui(f).veer, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(ui(f).veer->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 2L);
    QTest::keyClick(ui(f).veer, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(ui(f).veer->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 1L);
    QTest::keyClick(ui(f).veer, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(ui(f).veer->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0L);
}

TARVEN_TEST(CommandTableTest);
#include "command_table_test.moc"
