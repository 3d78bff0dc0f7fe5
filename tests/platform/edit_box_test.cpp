// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line edit box: what it reports and what a paste leaves in it.
#include "support/test_registry.h"

#include "platform/controls/edit_box.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using namespace tarven;

// Sends simulated keys to a shown EditBox and checks the text it ends up with or the characters it
// signals. The paste test goes through the application's clipboard and replaces what was there.
class EditBoxTest : public QObject {
    Q_OBJECT

private slots:
    void pasteStopsAtTheFirstLineBreak_data();
    void pasteStopsAtTheFirstLineBreak();
    void reportsCharactersBeforeActing();
};

void EditBoxTest::pasteStopsAtTheFirstLineBreak_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addRow("line feed") << ""
                               << "dir\nrm -rf x"
                               << "dir";
    QTest::addRow("CR LF") << ""
                           << "weapons\r\nmore"
                           << "weapons";
    // Nothing stands before the break, so nothing is inserted and the old text stays.
    QTest::addRow("break first") << "ab"
                                 << "\nnothing"
                                 << "ab";
    QTest::addRow("one line") << "x"
                              << "y z"
                              << "xy z";
}

void EditBoxTest::pasteStopsAtTheFirstLineBreak() {
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    EditBox box(before);
    box.show();
    box.setFocus();
    // The caret must be behind the old text, with nothing selected: "x" and "y z" have to give "xy
    // z".
    box.end(false);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), after);
}

void EditBoxTest::reportsCharactersBeforeActing() {
    EditBox box;
    box.show();
    QStringList seen;
    // The text is read while the signal is being handled, which shows whether the key has already
    // changed it.
    connect(&box, &EditBox::keyPressed, &box,
            [&](QChar key) { seen << QString(key) + u'|' + box.text(); });
    QTest::keyClicks(&box, QStringLiteral("ab"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Left); // no character
    // "b|a" means that b was reported while the box still held only a. Return arrives as a
    // carriage return.
    QCOMPARE(seen, (QStringList{"a|", "b|a", "\r|ab"}));
}

TARVEN_TEST(EditBoxTest);
#include "edit_box_test.moc"
