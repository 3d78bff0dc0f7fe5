// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's text view read from outside, as a screen reader reads it: the text, caret and
// selection in the view's own positions, each character's weight and colour in the very form
// Qt's own text controls give them, runs that stop at their line, the events an edit
// sends while a reader listens, and a view that refuses edits refusing them from there too.
#include "support/accessible_text.h"
#include "support/test_registry.h"

#include "platform/controls/scintilla_edit.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>

using namespace tarven;
using namespace tarven::test;

class ScintillaAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void readsTextCaretAndSelection_data();
    void readsTextCaretAndSelection();
    void attributesReadAsQtsTextControlsDo();
    void runsStopAtTheirLine_data();
    void runsStopAtTheirLine();
    void editsSendTheirOffsets();
    void offsetsOfAnAsciiTextTurningBeyondAscii();
    void refusingViewRefusesEditsFromOutside();
};

namespace {

const QColor green(0, 128, 0);
const QColor blue(0, 0, 255);

// Two declarations, a comment and a typed word: bold, green, blue and plain characters, the
// first line's bold run ending at its line break.
const QString declarations = QStringLiteral("void x;\nfloat\n// \u20acnd\nvoid() y = {};");

std::vector<FormatRun> declarationRuns() {
    // Plain positions, a line break one character.
    return {{0, 4, true, {}}, {8, 5, true, {}}, {14, 7, false, green}, {21, 4, true, {}}};
}

void colourDeclarations(ScintillaEdit& view) {
    view.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    view.setText(declarations);
    view.mergeFormats(declarationRuns());
    // "y" made blue as typed text is, through the selection.
    const int y = int(view.plainText().indexOf(u'y'));
    // The view counts a line break as two.
    view.setSelStart(y + int(view.plainText().left(y).count(u'\n')));
    view.setSelLength(1);
    view.setSelectionColor(blue);
}

// The same picture in one of Qt's own text controls, every character given its colour (black
// where the view shows its default), as the editor's text control was before.
void colourDeclarations(QPlainTextEdit& view) {
    view.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    view.setPlainText(declarations);
    QTextCursor cursor(view.document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    cursor.mergeCharFormat(black);
    const auto merge = [&cursor](int start, int length, bool bold, const QColor& colour) {
        // A QTextDocument's positions are plain ones, a line break one character.
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        if (bold)
            format.setFontWeight(QFont::Bold);
        if (colour.isValid())
            format.setForeground(colour);
        cursor.mergeCharFormat(format);
    };
    for (const FormatRun& run : declarationRuns())
        merge(run.start, run.length, run.bold, run.colour);
    merge(int(declarations.indexOf(u'y')), 1, false, blue);
}

} // namespace

void ScintillaAccessibleTest::readsTextCaretAndSelection_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("ASCII") << QStringLiteral("void() main =\n{\n};");
    // Windows-1252's characters above 0x7F: two or three bytes each in the document.
    QTest::addRow("Windows-1252") << QStringLiteral(
        "\u20ac \u201cq\u201d\n\u2013\u2014\u00e9\n\u0081");
    QTest::addRow("astral") << QStringLiteral("a\U0001F600b\ncd");
}

void ScintillaAccessibleTest::readsTextCaretAndSelection() {
    QFETCH(QString, text);
    ScintillaEdit edit;
    edit.setText(text);
    // Selected before anyone asked for the interface: it must still read as selected.
    edit.setSelStart(1);
    edit.setSelLength(3);
    QAccessibleTextInterface* iface = textInterfaceOf(edit);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->characterCount(), edit.textLength());
    QCOMPARE(iface->text(0, iface->characterCount()), edit.crlfText());
    QCOMPARE(iface->selectionCount(), 1);
    int start = -1;
    int end = -1;
    iface->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);
    QCOMPARE(iface->cursorPosition(), 4);

    // Moved from outside, the caret lands where the view counts the same position.
    const int last = edit.textLength();
    iface->setCursorPosition(last);
    QCOMPARE(edit.SelStart(), last);
    QCOMPARE(edit.SelLength(), 0);
    QCOMPARE(iface->selectionCount(), 0);
    iface->setSelection(0, 1, 3);
    QCOMPARE(edit.SelStart(), 1);
    QCOMPARE(edit.SelLength(), 2);
    QCOMPARE(iface->text(1, 3), edit.SelText());
}

void ScintillaAccessibleTest::attributesReadAsQtsTextControlsDo() {
    QPlainTextEdit qt;
    colourDeclarations(qt);
    ScintillaEdit edit;
    colourDeclarations(edit);

    const QString picture = QStringLiteral("BBBB...\nBBBBB\ngggggg\nBBBB...b......");
    QCOMPARE(pictureOf(qt), picture);
    QCOMPARE(pictureOf(edit), picture);

    // Character by character the same attribute text, down to the names and their order;
    // the controls differ only in their line breaks.
    QAccessibleTextInterface* qtText = textInterfaceOf(qt);
    QAccessibleTextInterface* editText = textInterfaceOf(edit);
    const QString qtChars = qtText->text(0, qtText->characterCount());
    const QString editChars = editText->text(0, editText->characterCount());
    int r = 0;
    for (int e = 0; e < editChars.size(); ++e) {
        if (editChars.at(e) == u'\r')
            continue;
        QCOMPARE(editChars.at(e), qtChars.at(r));
        // A QTextDocument's line break is its block's separator, of no colour of its own.
        if (editChars.at(e) == u'\n') {
            ++r;
            continue;
        }
        int ignored = 0; // both ends into one variable, as a client may pass them
        QCOMPARE(editText->attributes(e, &ignored, &ignored),
                 qtText->attributes(r, &ignored, &ignored));
        ++r;
    }
    QCOMPARE(r, int(qtChars.size()));
}

void ScintillaAccessibleTest::runsStopAtTheirLine_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("bold");
    // "void x;\r\nfloat\r\n// \u20acnd\r\nvoid() y = {};" in the view's positions.
    QTest::addRow("first bold run") << 2 << 0 << 4 << true;
    QTest::addRow("plain up to the line's end") << 5 << 4 << 9 << false;
    QTest::addRow("bold up to the break") << 11 << 9 << 14 << true;
    QTest::addRow("comment past the euro sign") << 19 << 16 << 24 << false;
    QTest::addRow("the caret (-2), at the start") << -2 << 0 << 4 << true;
    QTest::addRow("the end (-1): the last character") << -1 << 28 << 38 << false;
    QTest::addRow("at the length: the last character") << 38 << 28 << 38 << false;
    QTest::addRow("past the end") << 39 << -1 << -1 << false;
}

void ScintillaAccessibleTest::runsStopAtTheirLine() {
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, bold);
    ScintillaEdit edit;
    edit.setText(declarations);
    edit.mergeFormats(declarationRuns());
    edit.setSelStart(0);
    QAccessibleTextInterface* iface = textInterfaceOf(edit);
    int from = -9;
    int to = -9;
    const Look look = lookOf(iface->attributes(offset, &from, &to));
    QCOMPARE(from, start);
    QCOMPARE(to, end);
    QCOMPARE(look.bold, bold);
}

void ScintillaAccessibleTest::editsSendTheirOffsets() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("\u20ac1\nab\ncd"));
    edit.show();
    AccessibleEvents events;
    QVERIFY(QAccessible::isActive());
    // After "b": the euro sign is one offset though three bytes, the break two.
    edit.setSelStart(6);
    events.clear();
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.plainText(), QStringLiteral("\u20ac1\nabx\ncd"));
    std::vector<AccessibleEvents::Event> sent = events.of(&edit);
    const auto inserted = std::find_if(sent.begin(), sent.end(), [](const auto& event) {
        return event.type == QAccessible::TextInserted;
    });
    QVERIFY(inserted != sent.end());
    QCOMPARE(inserted->offset, 6);
    QCOMPARE(inserted->text, QStringLiteral("x"));
    // The caret's move is told when the view next updates its screen.
    const auto caretAt = [&events, &edit](int offset) {
        const std::vector<AccessibleEvents::Event> now = events.of(&edit);
        return std::any_of(now.begin(), now.end(), [offset](const auto& event) {
            return event.type == QAccessible::TextCaretMoved && event.offset == offset;
        });
    };
    QTRY_VERIFY(caretAt(7));

    events.clear();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    sent = events.of(&edit);
    const auto removed = std::find_if(sent.begin(), sent.end(), [](const auto& event) {
        return event.type == QAccessible::TextRemoved;
    });
    QVERIFY(removed != sent.end());
    QCOMPARE(removed->offset, 6);
    QCOMPARE(removed->text, QStringLiteral("x"));
    QCOMPARE(textInterfaceOf(edit)->cursorPosition(), 6);
    QTRY_VERIFY(caretAt(6));
}

// An ASCII text keeps no UTF-16 line index of its own: with a reader listening, its offsets
// must still be right, before and after a letter beyond ASCII comes into it.
void ScintillaAccessibleTest::offsetsOfAnAsciiTextTurningBeyondAscii() {
    ScintillaEdit edit;
    edit.show();
    AccessibleEvents events;
    QVERIFY(QAccessible::isActive());
    edit.setText(QStringLiteral("ab\ncd\nef"));
    QAccessibleTextInterface* iface = textInterfaceOf(edit);
    QCOMPARE(iface->characterCount(), 10);
    edit.setSelStart(5);
    events.clear();
    QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, QStringLiteral("\u20ac"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, &edit, Qt::Key_unknown, QStringLiteral("\u20ac"),
                        Qt::NoModifier);
    const std::vector<AccessibleEvents::Event> sent = events.of(&edit);
    const auto inserted = std::find_if(sent.begin(), sent.end(), [](const auto& event) {
        return event.type == QAccessible::TextInserted;
    });
    QVERIFY(inserted != sent.end());
    QCOMPARE(inserted->offset, 5);
    QCOMPARE(inserted->text, QStringLiteral("\u20ac"));
    // "ab\r\nc\u20acd\r\nef": the euro sign one offset, though three bytes.
    QCOMPARE(iface->characterCount(), 11);
    QCOMPARE(iface->cursorPosition(), 6);
    QCOMPARE(iface->text(9, 11), QStringLiteral("ef"));
    iface->setCursorPosition(9);
    QCOMPARE(edit.SelStart(), 9);
    QCOMPARE(edit.lineOfPosition(edit.SelStart()), 2);
}

void ScintillaAccessibleTest::refusingViewRefusesEditsFromOutside() {
    ScintillaEdit edit;
    edit.setText(QStringLiteral("void() main = {};"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
    QVERIFY(accessible->state().editable);
    QVERIFY(!accessible->state().readOnly);

    edit.setRefusesEdits(true);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(!accessible->state().editable);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable != nullptr);
    editable->insertText(0, QStringLiteral("x"));
    editable->deleteText(0, 4);
    editable->replaceText(0, 4, QStringLiteral("vector"));
    QCOMPARE(edit.plainText(), QStringLiteral("void() main = {};"));

    edit.setRefusesEdits(false);
    editable->replaceText(0, 4, QStringLiteral("float"));
    QCOMPARE(edit.plainText(), QStringLiteral("float() main = {};"));
}

TARVEN_TEST(ScintillaAccessibleTest);
#include "scintilla_accessible_test.moc"
