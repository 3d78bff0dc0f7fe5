// SPDX-License-Identifier: GPL-3.0-or-later
// What a user types into the editor reaches the file as the bytes of its code page: the
// characters Windows-1252 puts at 0x80-0x9F (the euro sign, curly quotes, dashes, ...), typed
// as a keyboard layout sends them or composed by an input method, then saved with Ctrl+S.
#include "platform/controls/file_list_box.h"
#include "support/editor_page.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

using tarven::test::doubleClickEntry;
using tarven::test::EditorPage;

class TypedBytesTest : public QObject {
    Q_OBJECT
private slots:
    void typedWindows1252ReachesTheFile();
    void composedTextReachesTheFile_data();
    void composedTextReachesTheFile();
};

namespace {

// The file opened by a double click, as a user opens it, with the caret after its first
// character.
void openWithCaretAfterA(EditorPage& page) {
    page.dir().write(QStringLiteral("typed.qc"), "ab\r\n");
    ui(page).qclista->readAnew();
    doubleClickEntry(ui(page).qclista, QStringLiteral("typed.qc"));
    ui(page).qcedit->setFocus();
    ui(page).qcedit->setSelStart(1);
}

void save(EditorPage& page) {
    QTest::keyClick(ui(page).qcedit, Qt::Key_S, Qt::ControlModifier);
}

} // namespace

void TypedBytesTest::typedWindows1252ReachesTheFile() {
    EditorPage page;
    openWithCaretAfterA(page);
    // Every character Windows-1252 defines at 0x80-0x9F, in the order of its bytes.
    const QString typed = QStringLiteral("\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030"
                                         "\u0160\u2039\u0152\u017d\u2018\u2019\u201c\u201d"
                                         "\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153"
                                         "\u017e\u0178");
    const QByteArray bytes = "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93"
                             "\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f";
    // As a keyboard layout types them: a key event carrying the character.
    for (const QChar letter : typed) {
        QTest::sendKeyEvent(QTest::Press, ui(page).qcedit, Qt::Key_unknown, QString(letter),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, ui(page).qcedit, Qt::Key_unknown, QString(letter),
                            Qt::NoModifier);
    }
    save(page);
    QCOMPARE(page.dir().read(QStringLiteral("typed.qc")), "a" + bytes + "b\r\n");
    QCOMPARE(page->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit typed.qc"));
}

void TypedBytesTest::composedTextReachesTheFile_data() {
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QByteArray>("bytes");
    // Compose, =, E: the euro sign; a dead grave accent, then e; a preedit the input method
    // takes back and commits as two characters.
    QTest::addRow("euro sign") << QStringLiteral("=") << QStringLiteral("\u20ac")
                               << QByteArray("\x80");
    QTest::addRow("dead key") << QStringLiteral("`") << QStringLiteral("\u00e8")
                              << QByteArray("\xe8");
    QTest::addRow("two characters")
        << QStringLiteral("\u201c") << QStringLiteral("\u201cq") << QByteArray("\x93q");
}

void TypedBytesTest::composedTextReachesTheFile() {
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QByteArray, bytes);
    EditorPage page;
    openWithCaretAfterA(page);
    const QList<QInputMethodEvent::Attribute> underlined{
        {QInputMethodEvent::TextFormat, 0, int(preedit.size()), QTextCharFormat()}};
    QInputMethodEvent composing(preedit, underlined);
    QApplication::sendEvent(ui(page).qcedit, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(commit);
    QApplication::sendEvent(ui(page).qcedit, &committed);
    save(page);
    QCOMPARE(page.dir().read(QStringLiteral("typed.qc")), "a" + bytes + "b\r\n");
    // The composition is gone from the text: only what was committed stays.
    QCOMPARE(ui(page).qcedit->plainText(), QStringLiteral("a") + commit + QStringLiteral("b\n"));
}

TARVEN_TEST(TypedBytesTest);
#include "typed_bytes_test.moc"
