// SPDX-License-Identifier: GPL-3.0-or-later
// Our copy of QScintilla's accessible text interface: offsets are UTF-16 code units as Qt's
// own text controls count them, converted through the line index in both directions, and
// the caret is read from the view rather than from a value kept only while a client listens.
// Its style write compares and copies runs of bytes: the one style-change notice must still
// name the first to the last changed byte, on either side of the buffer's gap, and nothing
// else may change.
#include "support/test_registry.h"

#include <QAccessible>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <cstdint>

class QScintillaTest : public QObject {
    Q_OBJECT

private slots:
    void offsetsAreUtf16Units_data();
    void offsetsAreUtf16Units();
    void offsetsFollowEdits();
    void eightBitPositionsAreOffsets();
    void styleWriteNamesTheChangedRange_data();
    void styleWriteNamesTheChangedRange();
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

void QScintillaTest::styleWriteNamesTheChangedRange_data() {
    // Positions in a document of 2000 bytes. The gap is where an insertion of 10 bytes put
    // the style buffer's gap (its end), -1 for none; from and length are the write, changed
    // the positions in it whose style differs from what they had.
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("changed");
    QTest::addRow("nothing changed") << -1 << 0 << 2000 << QList<int>{};
    QTest::addRow("nothing changed, across the gap") << 1010 << 3 << 1990 << QList<int>{};
    QTest::addRow("first and last byte") << -1 << 0 << 2000 << QList<int>{0, 1999};
    QTest::addRow("one byte in a far block") << -1 << 0 << 2000 << QList<int>{1333};
    QTest::addRow("two in one block") << -1 << 100 << 1000 << QList<int>{300, 301};
    QTest::addRow("at the write's ends") << -1 << 500 << 700 << QList<int>{500, 1199};
    QTest::addRow("across the gap") << 610 << 0 << 2000 << QList<int>{609, 610, 1500};
    QTest::addRow("only before the gap") << 1210 << 400 << 1200 << QList<int>{401, 1209};
    QTest::addRow("only after the gap") << 410 << 0 << 2000 << QList<int>{410, 1998};
    QTest::addRow("past the end") << -1 << 1990 << 30 << QList<int>{1995, 1999};
}

void QScintillaTest::styleWriteNamesTheChangedRange() {
    QFETCH(int, gap);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QList<int>, changed);
    constexpr int size = 2000;
    QsciScintillaBase view;
    view.SendScintilla(QsciScintillaBase::SCI_SETTEXT,
                       QByteArray(gap < 0 ? size : size - 10, 'a').constData());
    if (gap >= 0)
        view.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, std::uintptr_t(gap - 10),
                           "bbbbbbbbbb");
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), long(size));
    QByteArray before(size, '\0');
    for (int at = 0; at < size; ++at)
        before[at] = char(at % 7);
    view.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L);
    view.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, std::uintptr_t(size),
                       before.constData());

    QByteArray styles = before.mid(from, length);
    styles.resize(length, '\0');
    QByteArray expected = before;
    for (const int at : changed) {
        styles[at - from] = char(20 + at % 3);
        expected[at] = styles[at - from];
    }
    QSignalSpy modified(&view, &QsciScintillaBase::SCN_MODIFIED);
    view.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(from));
    view.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, std::uintptr_t(length),
                       styles.constData());

    QList<QList<QVariant>> styleNotices;
    for (const QList<QVariant>& notice : modified)
        if ((notice.at(1).toInt() & QsciScintillaBase::SC_MOD_CHANGESTYLE) != 0)
            styleNotices.append(notice);
    if (changed.isEmpty()) {
        QVERIFY(styleNotices.isEmpty());
    } else {
        QCOMPARE(styleNotices.size(), 1);
        QCOMPARE(styleNotices.front().at(0).toInt(), changed.front());
        QCOMPARE(styleNotices.front().at(3).toInt(), changed.back() - changed.front() + 1);
    }
    for (int at = 0; at < size; ++at)
        QCOMPARE(char(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(at))),
                 expected.at(at));
    QCOMPARE(view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), long(from + length));
}

TARVEN_TEST(QScintillaTest);
#include "qscintilla_test.moc"
