// SPDX-License-Identifier: GPL-3.0-or-later
// The definition index: which lines make entries and how, and the definition box as the user
// works it (type-ahead, picks, focus), on the real window.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "editor/index_filter.h"
#include "pages/edit_page.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/scintilla_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

class DefinitionIndexTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { form_ = std::make_unique<FormFixture>(mod_.path()); }
    void cleanupTestCase() { form_.reset(); }
    void init() {
        (*form_)->showManagerPage(TForm1::PageEdit);
        ui(*form_).qcedit->setFocus();
    }

    void entriesOfLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addRow("empty editor") << "" << QStringList();
        QTest::addRow("definition") << "void() main =\n{\n};" << QStringList{"void() main ="};
        QTest::addRow("prototype without =") << "void() main;\nfloat(entity e) f;" << QStringList();
        QTest::addRow("first = only, body on the line")
            << "float(float a) half = { return a / 2; == };"
            << QStringList{"float(float a) half ="};
        QTest::addRow("float before a name")
            << "float f = 1;\nfloat  g = 2;\nfloat\th = 3;" << QStringList();
        QTest::addRow("the float patterns")
            << "float(x) a =\nfloat (x) b =\nfloat\t(x) c =\nfloat  (x) d =\nfloat   (x) e ="
            << QStringList{"float(x) a =", "float (x) b =", "float\t(x) c =", "float  (x) d ="};
        QTest::addRow("the entity patterns")
            << "entity(x) a =\nentity (x) b =\nentity  (x) c =\nentity\t(x) d ="
            << QStringList{"entity(x) a =", "entity (x) b =", "entity  (x) c ="};
        QTest::addRow("the string patterns") << "string(x) a =\nstring (x) b =\nstring  (x) c ="
                                             << QStringList{"string(x) a =", "string (x) b ="};
        QTest::addRow("no vector pattern") << "vector(x) a =\nvector (x) b =" << QStringList();
        QTest::addRow("capitals do not count") << "VOID() a =\nFloat(x) b =" << QStringList();
        QTest::addRow("void anywhere, also in a word or a comment")
            << "x = avoided;\ny = 2; // void" << QStringList{"x =", "y ="};
        QTest::addRow("leading blanks and tabs kept")
            << "  \tvoid() a = {};" << QStringList{"  \tvoid() a ="};
        QTest::addRow("equal lines give equal entries")
            << "void() a =\nvoid() a =" << QStringList{"void() a =", "void() a ="};
        const QString tail = QString(50, u'y');
        QTest::addRow("250 characters after =")
            << "void() a =" + QString(200, u'x') + tail << QStringList{"void() a =" + tail};
        QTest::addRow("exactly 200 after =")
            << "void() a =" + QString(200, u'x') << QStringList{"void() a ="};
    }
    void entriesOfLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        ui(*form_).qcedit->setText(text);
        ui(*form_).com->setEditText(QStringLiteral("old field"));
        (*form_)->editPage().buildIndex();
        QCOMPARE(ui(*form_).com->entries(), entries);
        QCOMPARE(ui(*form_).com->currentText(), QString());
        // The routine adding one entry at a time gives the same list.
        ui(*form_).com->setEntries({});
        for (const QString& line : text.split(u'\n'))
            if (editor::passesIndexFilter(line))
                (*form_)->editPage().addIndexEntry(line);
        QCOMPARE(ui(*form_).com->entries(), entries);
    }

    // A lone CR ends a line of the editor as LF and CR LF do: the line after it was once read
    // as the rest of the line before, and its definition left out of the index.
    void linesEndAsTheEditorEndsThem() {
        QCOMPARE(editor::definitionIndex(
                     u"void() a =1;\rfloat(float x) b =2;\r\nstring (c) = 3;\nvoid() d;"),
                 (QStringList{"void() a =", "float(float x) b =", "string (c) ="}));
    }

    void carriageReturnsAreRemoved() {
        QCOMPARE(editor::indexEntry(QStringLiteral("void\r() a\r =")),
                 std::optional<QString>(QStringLiteral("void() a =")));
        QCOMPARE(editor::indexEntry(QStringLiteral("void() a;")), std::nullopt);
    }

    // The program's own changes raise no event of the box.
    void programChangesAreSilent() {
        DefinitionBox& box = *ui(*form_).com;
        QSignalSpy changed(&box, &DefinitionBox::changed);
        QSignalSpy clicked(&box, &DefinitionBox::clicked);
        box.setEditText(QStringLiteral("text"));
        box.setEntries({QStringLiteral("a"), QStringLiteral("b")});
        box.appendEntry(QStringLiteral("c"));
        (*form_)->editPage().buildIndex();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(clicked.count(), 0);
    }

    void typeAheadPicksTheFirstEntryInAnyCase() {
        ScintillaEdit& edit = *ui(*form_).qcedit;
        edit.setText(
            QStringLiteral("// top\nfloat(entity e) Fire =\n{\n};\nfloat(entity e) fire2 =\n"));
        QTest::mouseClick(ui(*form_).com->lineEdit(), Qt::LeftButton);
        QVERIFY(ui(*form_).com->hasFocus());
        QCOMPARE(ui(*form_).com->count(), 2);
        QSignalSpy order(ui(*form_).com, &DefinitionBox::clicked);
        QTest::keyClick(ui(*form_).com, Qt::Key_F, Qt::ShiftModifier);
        QCOMPARE(order.count(), 1);
        // The pick's search found the definition line from the top; the box is rebuilt and empty.
        QCOMPARE(edit.SelStart(), 8);
        QCOMPARE(edit.SelText(), QStringLiteral("float(entity e) Fire ="));
        QCOMPARE(ui(*form_).com->currentText(), QString());
        QCOMPARE(ui(*form_).com->count(), 2);
        // The focus stays in the box: the next letters typed there replaced the selected line.
        QVERIFY(ui(*form_).com->hasFocus());
        const QString before = edit.plainText();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ire"));
        QCOMPARE(edit.plainText(), before);
    }

    void aCharacterBeginningNoEntryIsWiped() {
        ui(*form_).qcedit->setText(QStringLiteral("void() a =\n"));
        QTest::mouseClick(ui(*form_).com->lineEdit(), Qt::LeftButton);
        QSignalSpy clicked(ui(*form_).com, &DefinitionBox::clicked);
        QTest::keyClick(ui(*form_).com, Qt::Key_Q);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(ui(*form_).com->currentText(), QString());
        QCOMPARE(ui(*form_).com->entries(), QStringList{QStringLiteral("void() a =")});
    }

    // A pick from the list puts the entry into the field, then clicks, then changes.
    void pickWithTheArrowKey() {
        ui(*form_).qcedit->setText(QStringLiteral("void() a =\nvoid() b =\n"));
        QTest::mouseClick(ui(*form_).com->lineEdit(), Qt::LeftButton);
        QStringList seen;
        DefinitionBox& box = *ui(*form_).com;
        auto onClick = connect(&box, &DefinitionBox::clicked, this,
                               [&] { seen << "click:" + box.currentText(); });
        auto onChange = connect(&box, &DefinitionBox::changed, this,
                                [&] { seen << "change:" + box.currentText(); });
        QTest::keyClick(&box, Qt::Key_Down);
        disconnect(onClick);
        disconnect(onChange);
        // The click found the entry in the field; the change came after it and its rebuild
        // (connected before this test's watcher) emptied the field.
        QCOMPARE(seen, (QStringList{"click:void() a =", "change:"}));
        QCOMPARE(ui(*form_).qcedit->SelStart(), 0);
        QCOMPARE(box.currentText(), QString());
    }

    void focusEnteringRebuildsAndEmptiesTheField() {
        ui(*form_).qcedit->setText(QStringLiteral("void() a =\n"));
        (*form_)->editPage().buildIndex();
        ui(*form_).com->setEditText(QStringLiteral("found text"));
        ui(*form_).qcedit->setText(QStringLiteral("void() a =\nvoid() new =\n"));
        QTest::mouseClick(ui(*form_).com->lineEdit(), Qt::LeftButton);
        QCOMPARE(ui(*form_).com->entries(),
                 (QStringList{QStringLiteral("void() a ="), QStringLiteral("void() new =")}));
        QCOMPARE(ui(*form_).com->currentText(), QString());
    }

private:
    // Declared before the window so that it is destroyed after it: the window was opened on this
    // folder.
    ModDir mod_;
    std::unique_ptr<FormFixture> form_;
};

TARVEN_TEST(DefinitionIndexTest);
#include "definition_index_test.moc"
