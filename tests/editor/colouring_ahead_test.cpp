// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's document built ahead while a press on a QC list entry is previewed: the double
// click that follows takes it, and leaves the editor exactly as a plain load of the file does.
#include "support/fixtures.h"
#include "support/generated_quakec.h"
#include "support/real_looking_quakec.h"
#include "support/test_registry.h"

#include "app/tform1.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/rich_edit.h"
#include "platform/text/text_file.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

using namespace tarven;
using namespace tarven::test;

namespace {

// Everything of the editor a user or a later handler can meet after a switch.
struct EditorState {
    QString text;
    QStringList formats; // every stretch of one format: its length and the format's properties
    QStringList blocks;  // every block's own format and character format
    QString document;    // the document's settings and history
    QString view;        // selection, scroll, typing format, focus
    QStringList index;
    QString caption;
    QString editPath;
    QStringList log;
};

QString describe(const QTextFormat& format) {
    QStringList parts;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toString() +
                                                           it.value().typeName());
    return parts.join(u',');
}

EditorState stateOf(FormFixture& f) {
    RichEdit* edit = f->qcedit;
    QTextDocument* doc = edit->document();
    EditorState state;
    state.text = edit->plainText();
    // Runs of one format, however Qt cuts them into fragments.
    QString runFormat;
    int runLength = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        state.blocks << describe(block.blockFormat()) + u'|' + describe(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString format = describe(it.fragment().charFormat());
            if (format != runFormat && runLength > 0) {
                state.formats << QString::number(runLength) + u':' + runFormat;
                runLength = 0;
            }
            runFormat = format;
            runLength += it.fragment().length();
        }
    }
    if (runLength > 0)
        state.formats << QString::number(runLength) + u':' + runFormat;
    const QTextOption option = doc->defaultTextOption();
    state.document = QStringLiteral("%1 %2 %3 %4 %5 undo %6 redo %7 modified %8 blocks %9")
                         .arg(doc->defaultFont().toString())
                         .arg(doc->documentMargin())
                         .arg(int(option.wrapMode()))
                         .arg(option.tabStopDistance())
                         .arg(int(option.flags()))
                         .arg(doc->isUndoAvailable())
                         .arg(doc->isRedoAvailable())
                         .arg(doc->isModified())
                         .arg(doc->blockCount());
    const QTextCursor cursor = edit->textCursor();
    state.view = QStringLiteral("%1-%2 scroll %3,%4 typing %5 focus %6")
                     .arg(cursor.anchor())
                     .arg(cursor.position())
                     .arg(edit->horizontalScrollBar()->value())
                     .arg(edit->verticalScrollBar()->value())
                     .arg(describe(edit->currentCharFormat()))
                     .arg(QApplication::focusWidget() == edit);
    state.index = f->com->entries();
    state.caption = f->managerCaption(TForm1::PageEdit);
    state.editPath = f->editPath;
    state.log = f.newLogLines();
    return state;
}

enum class Building { Racing, DoneFirst };

// A double click on an entry as the window system delivers it: press, release, press, double
// click, release. The document built ahead from the press is still being built when the double
// click comes, or (DoneFirst) finished with nobody waiting for it, when the worker does the
// most of it.
void doubleClickAsDelivered(FileListBox* list, const QString& name, Building building) {
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    const QPoint at = list->visualItemRect(items.first()).center();
    QWidget* view = list->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    // Before the release: the double-click interval is counted from there on.
    if (building == Building::DoneFirst)
        QThreadPool::globalInstance()->waitForDone();
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
}

} // namespace

class ColouringAheadTest : public QObject {
    Q_OBJECT

private slots:
    void doubleClickTakesADocumentEqualToAFreshLoad_data();
    void doubleClickTakesADocumentEqualToAFreshLoad();
    void fileChangedAfterThePressIsShownAsOnDisk();
};

void ColouringAheadTest::doubleClickTakesADocumentEqualToAFreshLoad_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("caret");
    // The worker lays out what it can only while nobody waits for its document: each file is
    // switched to as the double click comes, and once more with the building finished before.
    QTest::addColumn<bool>("doneFirst");
    const auto crlf = [](QString text) {
        return text::toFileBytes(text, text::LineBreak::CrLf);
    };
    const struct {
        const char* name;
        QByteArray bytes;
        int caret;
    } files[] = {
        {"274 KB of real-looking QuakeC", crlf(realLookingQuakeC(274 * 1024)), 120000},
        {"generated QuakeC, caret past the end", crlf(generatedQuakeC(3000)), 10000000},
        {"line breaks LF", text::toFileBytes(generatedQuakeC(200), text::LineBreak::Lf), 40},
        {"line breaks CR", text::toFileBytes(generatedQuakeC(200), text::LineBreak::Cr), 40},
        {"no type word, no comment", QByteArray("a = b;\r\nc = d;\r\n"), 3},
        {"comment to the end, no last break", QByteArray("void() f = {};\r\n/* open\r\n// x"), 0},
        {"no-break spaces and every high byte",
         QByteArray("float\xA0x; // \x80\x81\x9D\xFF\r\n\tentity e;\r\n"), 5},
    };
    for (const auto& file : files) {
        QTest::addRow("%s", file.name) << file.bytes << file.caret << false;
        QTest::addRow("%s, built before the double click", file.name)
            << file.bytes << file.caret << true;
    }
}

void ColouringAheadTest::doubleClickTakesADocumentEqualToAFreshLoad() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, caret);
    QFETCH(bool, doneFirst);
    ModDir mod;
    const QByteArray otherBytes("void() other = {};\r\n// the file edited before\r\n");
    const QString other = mod.write("other.qc", otherBytes);
    const QString target = mod.write("target.qc", bytes);

    // The same start in both windows: another file edited, the caret somewhere in it.
    const auto start = [&](FormFixture& f) {
        QVERIFY(f->switchEditorTo(other, f->qclista));
        f->qcedit->setSelStart(caret % 30);
        f.markLog();
    };

    // What follows: a key typed, then a switch back, whose autosave writes the edited file.
    const auto afterwards = [&](FormFixture& f, EditorState& state) {
        QTest::keyClick(f->qcedit, Qt::Key_X);
        const EditorState typed = stateOf(f);
        state.log << typed.formats << typed.view;
        f.markLog();
        QVERIFY(f->switchEditorTo(other, f->qclista));
        state.log << f.newLogLines() << QString::fromLatin1(mod.read("target.qc").toHex());
    };

    EditorState adopted;
    {
        FormFixture f(mod.path());
        start(f);
        const QTextDocument* before = f->qcedit->document();
        doubleClickAsDelivered(f->qclista, QStringLiteral("target.qc"),
                               doneFirst ? Building::DoneFirst : Building::Racing);
        // The editor took the document built ahead instead of loading into its own.
        QVERIFY(f->qcedit->document() != before);
        adopted = stateOf(f);
        afterwards(f, adopted);
    }
    // The same files again: the first window's autosave wrote its key.
    mod.write("target.qc", bytes);
    mod.write("other.qc", otherBytes);
    EditorState loaded;
    {
        FormFixture f(mod.path());
        start(f);
        const QTextDocument* before = f->qcedit->document();
        QVERIFY(f->switchEditorTo(target, f->qclista));
        QCOMPARE(f->qcedit->document(), before);
        loaded = stateOf(f);
        afterwards(f, loaded);
    }
    QCOMPARE(adopted.text, loaded.text);
    QCOMPARE(adopted.formats, loaded.formats);
    QCOMPARE(adopted.blocks, loaded.blocks);
    QCOMPARE(adopted.document, loaded.document);
    QCOMPARE(adopted.view, loaded.view);
    QCOMPARE(adopted.index, loaded.index);
    QCOMPARE(adopted.caption, loaded.caption);
    QCOMPARE(adopted.editPath, loaded.editPath);
    // The log, the formats and view after one more key, the autosave of the switch back.
    QCOMPARE(adopted.log, loaded.log);
}

void ColouringAheadTest::fileChangedAfterThePressIsShownAsOnDisk() {
    ModDir mod;
    const QByteArray first = text::toFileBytes(generatedQuakeC(2000));
    const QString path = mod.write("target.qc", first);
    FormFixture f(mod.path());
    const QList<QListWidgetItem*> items = f->qclista->findItems("target.qc", Qt::MatchExactly);
    const QPoint at = f->qclista->visualItemRect(items.first()).center();
    QWidget* view = f->qclista->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    // Another program writes the file between the press and the double click; same size, so
    // only the bytes tell.
    QByteArray second = first;
    second.replace("void", "VOID");
    mod.write("target.qc", second);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    QCOMPARE(f->editPath, path);
    QCOMPARE(text::toFileBytes(f->qcedit->plainText()), second);
}

TARVEN_TEST(ColouringAheadTest);
#include "colouring_ahead_test.moc"
