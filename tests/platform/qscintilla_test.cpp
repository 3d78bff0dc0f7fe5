// SPDX-License-Identifier: GPL-3.0-or-later
// Our copy of QScintilla's accessible text interface: offsets are UTF-16 code units as Qt's
// own text controls count them, converted through the line index in both directions, and
// the caret is read from the view rather than from a value kept only while a client listens.
#include "support/test_registry.h"

#include <QAccessible>
#include <QTest>
#include <Qsci/qsciscintilla.h>

class QScintillaTest : public QObject {
    Q_OBJECT

private slots:
    void offsetsAreUtf16Units_data();
    void offsetsAreUtf16Units();
    void offsetsFollowEdits();
    void eightBitPositionsAreOffsets();
};

namespace {

QAccessibleTextInterface* textInterfaceOf(QsciScintilla& view) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    return accessible != nullptr ? accessible->textInterface() : nullptr;
}

// The byte position in the view's UTF-8 text of a UTF-16 offset into text.
long bytesBefore(const QString& text, int offset) {
    return long(text.left(offset).toUtf8().size());
}

} // namespace

void QScintillaTest::offsetsAreUtf16Units_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("ASCII, CR LF") << QStringLiteral("void() main =\r\n{\r\n};");
    QTest::addRow("two-byte") << QStringLiteral("d\u00e9j\u00e0\r\nvu");
    QTest::addRow("three-byte") << QStringLiteral("\u20ac 5\r\n\u201cq\u201d");
    QTest::addRow("astral") << QStringLiteral("a\U0001F600b\r\n\U0001F47E\r\nc");
    QTest::addRow("empty lines") << QStringLiteral("\r\n\r\n\u00ff\r\n");
}

void QScintillaTest::offsetsAreUtf16Units() {
    QFETCH(QString, text);
    QsciScintilla view;
    view.setUtf8(true);
    view.setText(text);
    QAccessibleTextInterface* iface = textInterfaceOf(view);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->characterCount(), int(text.size()));
    QCOMPARE(iface->text(0, int(text.size())), text);

    for (int offset = 0; offset <= text.size(); ++offset) {
        if (offset > 0 && text.at(offset - 1).isHighSurrogate())
            continue;
        iface->setCursorPosition(offset);
        QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
                 bytesBefore(text, offset));
        QCOMPARE(iface->cursorPosition(), offset);
    }

    // A selection from a byte range reads back as the same UTF-16 range, and one set through
    // the interface lands on the same bytes.
    const int start = 1;
    const int end = int(text.size()) - 1;
    view.SendScintilla(QsciScintillaBase::SCI_SETSEL, bytesBefore(text, start),
                       bytesBefore(text, end));
    int readStart = -1;
    int readEnd = -1;
    iface->selection(0, &readStart, &readEnd);
    QCOMPARE(readStart, start);
    QCOMPARE(readEnd, end);
    iface->setSelection(0, 0, start);
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), bytesBefore(text, start));
}

void QScintillaTest::offsetsFollowEdits() {
    // The line index is kept by each edit: offsets after an insertion and a deletion of
    // multi-byte text on an earlier line still match the text.
    QsciScintilla view;
    view.setUtf8(true);
    QString text = QStringLiteral("one\r\ntwo\r\nthree");
    view.setText(text);
    QAccessibleTextInterface* iface = textInterfaceOf(view);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->characterCount(), int(text.size()));

    const QString inserted = QStringLiteral("\U0001F600\u00e9\r\n\u20ac");
    view.insertAt(inserted, 0, 1);
    text.insert(1, inserted);
    QCOMPARE(iface->characterCount(), int(text.size()));
    const int three = int(text.indexOf(QStringLiteral("three")));
    iface->setCursorPosition(three);
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), bytesBefore(text, three));
    QCOMPARE(iface->text(three, three + 5), QStringLiteral("three"));

    view.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0L, bytesBefore(text, 3));
    text.remove(0, 3);
    QCOMPARE(iface->characterCount(), int(text.size()));
    QCOMPARE(iface->text(0, int(text.size())), text);
}

void QScintillaTest::eightBitPositionsAreOffsets() {
    QsciScintilla view;
    view.setUtf8(false);
    const QString text = QStringLiteral("caf\u00e9\r\n\u00ff");
    view.setText(text);
    QAccessibleTextInterface* iface = textInterfaceOf(view);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->characterCount(), int(text.size()));
    iface->setCursorPosition(6);
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 6L);
    QCOMPARE(iface->cursorPosition(), 6);
    QCOMPARE(iface->text(4, 7), QStringLiteral("\r\n\u00ff"));
}

TARVEN_TEST(QScintillaTest);
#include "qscintilla_test.moc"
