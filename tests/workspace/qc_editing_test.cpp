// SPDX-License-Identifier: GPL-3.0-or-later
// Editing QC files without dialogs, on the real window: the preview, the switch with its
// autosave, and what is on disk afterwards, byte for byte.
#include "session/session.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "editor/switch_ahead.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/message_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"
#include "workspace/preview_document.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tarven;
using namespace tarven::test;

namespace {

const QByteArray aQc = "// a.qc\r\nvoid() main =\r\n{\r\n\tlocal float f;\r\n};\r\n";
const QByteArray bQc = "float(entity e) check =\r\n{\r\n\treturn 1;\r\n};\r\n";

bool isRoot() {
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

#ifndef Q_OS_WIN
// Files may not grow past a size while it lives: a write beyond fails with EFBIG, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};
#endif

// The look of the character at a plain position (a line break one character).
bool boldAt(const ScintillaEdit& edit, int plainPos) {
    return edit.boldAt(edit.fromPlainPosition(plainPos));
}

QColor colourAt(const ScintillaEdit& edit, int plainPos) {
    const QColor colour = edit.colourAt(edit.fromPlainPosition(plainPos));
    return colour.isValid() ? colour : edit.defaultColor();
}

// The Scintilla document a view shows.
long documentOf(const ScintillaEdit& edit) {
    return edit.SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
}

} // namespace

class QcEditingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        mod_ = std::make_unique<ModDir>();
        mod_->write(QStringLiteral("a.qc"), aQc);
        mod_->write(QStringLiteral("b.qc"), bQc);
        form_ = std::make_unique<FormFixture>(mod_->path());
    }
    void cleanup() {
        form_.reset();
        mod_.reset();
    }

    // The index and the colouring made at the double click, or on the worker in the pause
    // after the click (a person's second press comes later): the same entries and picture.
    void firstSwitchLoadsIndexesAndColours_data() {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("made at the double click") << false;
        QTest::newRow("made ahead after the click") << true;
    }
    void firstSwitchLoadsIndexesAndColours() {
        QFETCH(bool, ahead);
        if (ahead) {
            QSignalSpy made(&form()->previewDocument().ahead(),
                            &tarven::editor::SwitchAhead::prepared);
            clickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
            QTRY_COMPARE(made.count(), 1);
        }
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        QCOMPARE(form().newLogLines(), QStringList());
        QCOMPARE(form()->session().editPath, mod_->filePath(QStringLiteral("a.qc")));
        QVERIFY(!form()->session().loadFailed);
        QCOMPARE(ui(form()).Manager->currentIndex(), int(TForm1::PageEdit));
        QCOMPARE(form()->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit a.qc"));
        ScintillaEdit& edit = *ui(form()).qcedit;
        QCOMPARE(edit.crlfText().toLatin1(), aQc);
        QCOMPARE(ui(form()).com->entries(), QStringList{QStringLiteral("void() main =")});
        QCOMPARE(ui(form()).com->currentText(), QString());
        // "void" bold, the comment green with its line break, the rest black.
        QVERIFY(boldAt(edit, 8));
        QCOMPARE(colourAt(edit, 0), QColor(0, 128, 0));
        QCOMPARE(colourAt(edit, 8), QColor(0, 0, 0));
        QVERIFY(!boldAt(edit, 13));
        QCOMPARE(edit.SelStart(), 0);
        QCOMPARE(edit.SelLength(), 0);
        QVERIFY(edit.hasFocus());
        // The click before the double click previewed it, borderless: it was not edited yet.
        // Its document went to the editor; the preview shows it again with its page.
        form()->showManagerPage(TForm1::PageSee);
        QCOMPARE(ui(form()).veer->crlfText().toLatin1(), aQc);
        QCOMPARE(ui(form()).veer->frameShape(), QFrame::NoFrame);
        QCOMPARE(form()->managerCaption(TForm1::PageSee), QStringLiteral("&See a.qc"));
    }

    // The double click after the click that previewed the file: the editor takes the
    // preview's document (one document of the file, never a second read) and holds it as a
    // load does: the text, the caret at the start, no undo step, tied to the file's version
    // with its line break, and shared by the preview while "&See" shows.
    void doubleClickTakesTheDocumentItsClickRead() {
        const QByteArray lf = "float x;\nvoid() go =\n{\n};\n";
        const QString path = mod_->write(QStringLiteral("lf.qc"), lf);
        ui(form()).qclista->readAnew();
        clickEntry(ui(form()).qclista, QStringLiteral("lf.qc"));
        const long previewed = documentOf(*ui(form()).veer);
        doubleClickEntry(ui(form()).qclista, QStringLiteral("lf.qc"));
        ScintillaEdit& edit = *ui(form()).qcedit;
        QCOMPARE(form()->session().editPath, path);
        QCOMPARE(documentOf(edit), previewed);
        QCOMPARE(edit.plainText(), QString::fromLatin1(lf));
        QCOMPARE(edit.SelStart(), 0);
        QCOMPARE(edit.SelLength(), 0);
        QVERIFY(!edit.isUndoAvailable());
        QVERIFY(!edit.differsFromFile(path));
        QVERIFY(boldAt(edit, 0));
        QCOMPARE(ui(form()).com->entries(), QStringList{QStringLiteral("void() go =")});
        form()->showManagerPage(TForm1::PageSee);
        QCOMPARE(documentOf(*ui(form()).veer), previewed);
        QVERIFY(!ui(form()).veer->boldAt(0));
        form()->showManagerPage(TForm1::PageEdit);
        QVERIFY(documentOf(*ui(form()).veer) != previewed);

        // A key is the one undo step; the switch away writes it with the file's own break.
        edit.setFocus();
        edit.setSelStart(int(lf.indexOf('x')));
        QTest::keyClick(&edit, Qt::Key_Y);
        QCOMPARE(edit.plainText(), QStringLiteral("float yx;\nvoid() go =\n{\n};\n"));
        edit.undo();
        QCOMPARE(edit.plainText(), QString::fromLatin1(lf));
        QVERIFY(!edit.isUndoAvailable());
        edit.redo();
        form().markLog();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        QCOMPARE(mod_->read(QStringLiteral("lf.qc")),
                 QByteArray("float yx;\nvoid() go =\n{\n};\n"));
        QCOMPARE(ui(form()).qcedit->crlfText().toLatin1(), bQc);
    }

    // Written by another program between the click and the double click (Enter on the entry,
    // which raises no click of its own): the editor reads the file, not the preview's copy.
    void aFileChangedAfterItsClickIsReadAnew() {
        clickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        const long previewed = documentOf(*ui(form()).veer);
        const QByteArray changed = "// changed\r\nfloat f;\r\n";
        mod_->write(QStringLiteral("a.qc"), changed);
        ui(form()).qclista->setFocus();
        QTest::keyClick(ui(form()).qclista, Qt::Key_Return);
        QCOMPARE(form()->session().editPath, mod_->filePath(QStringLiteral("a.qc")));
        ScintillaEdit& edit = *ui(form()).qcedit;
        QCOMPARE(edit.crlfText().toLatin1(), changed);
        QVERIFY(documentOf(edit) != previewed);
        QVERIFY(!edit.differsFromFile(form()->session().editPath));
        QVERIFY(!edit.isUndoAvailable());
        QCOMPARE(colourAt(edit, 0), QColor(0, 128, 0));
    }

    void switchAutosavesTheEditedFile() {
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ScintillaEdit& edit = *ui(form()).qcedit;
        edit.setSelStart(int(aQc.indexOf("main")));
        QTest::keyClicks(&edit, "my");
        const int caret = edit.SelStart();
        form().markLog();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        QByteArray saved = aQc;
        saved.insert(aQc.indexOf("main"), "my");
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), saved);
        QCOMPARE(form().newLogLines(), QStringList{QStringLiteral(":: Autosaved: ") +
                                                   mod_->filePath(QStringLiteral("a.qc"))});
        QCOMPARE(form()->session().editPath, mod_->filePath(QStringLiteral("b.qc")));
        QCOMPARE(form()->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit b.qc"));
        QCOMPARE(edit.crlfText().toLatin1(), bQc);
        QCOMPARE(ui(form()).com->entries(), QStringList{QStringLiteral("float(entity e) check =")});
        // The caret keeps its offset in the new text.
        QCOMPARE(form()->session().savedCaret, caret);
        QCOMPARE(edit.SelStart(), caret);
        QCOMPARE(mod_->read(QStringLiteral("b.qc")), bQc);
    }

    // Unticked by the user, the switch loads over the text and writes nothing. An emptied text
    // and one of no file are the session's rows (tests/session/editor_saving_test.cpp).
    void noAutosaveWhenUnticked() {
        ScintillaEdit& edit = *ui(form()).qcedit;
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        form()->showManagerPage(TForm1::PageMan);
        QTest::mouseClick(ui(form()).auto_, Qt::LeftButton);
        QVERIFY(!ui(form()).auto_->isChecked());
        form()->showManagerPage(TForm1::PageEdit);
        QTest::keyClicks(&edit, "lost");
        form().markLog();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        QCOMPARE(form().newLogLines(), QStringList());
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), aQc);
        QCOMPARE(edit.crlfText().toLatin1(), bQc);
    }

    void refreshWritesAndReloadsInPlace() {
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ScintillaEdit& edit = *ui(form()).qcedit;
        edit.setSelStart(3);
        QTest::keyClicks(&edit, "/* x */");
        form()->setManagerCaption(TForm1::PageEdit, QStringLiteral("[ &Edit a.qc]"));
        form().markLog();
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        QByteArray saved = aQc;
        saved.insert(3, "/* x */");
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), saved);
        QCOMPARE(form().newLogLines(), QStringList{QStringLiteral(":: Autosaved: ") +
                                                   mod_->filePath(QStringLiteral("a.qc"))});
        QCOMPARE(form()->managerCaption(TForm1::PageEdit), QStringLiteral("&Edit a.qc"));
        QCOMPARE(edit.SelStart(), 10);
        QCOMPARE(edit.SelLength(), 0);
        // Read again and coloured again: the typed text is black now, the new comment green.
        QCOMPARE(colourAt(edit, 4), QColor(0, 128, 0));
        // The text read is the text shown: the typing is still there to undo.
        edit.undo();
        QCOMPARE(edit.crlfText().toLatin1(), aQc);
    }

    void refreshWithNothingSelected() {
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ScintillaEdit& edit = *ui(form()).qcedit;
        QTest::keyClicks(&edit, "kept ");
        // Reading the list anew leaves no entry selected.
        ui(form()).qclista->readAnew();
        form().markLog();
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        QCOMPARE(
            withoutReasons(form().newLogLines()),
            (QStringList{QStringLiteral(":: Autosaved: ") + mod_->filePath(QStringLiteral("a.qc")),
                         QStringLiteral("Load fail!!: ")}));
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "kept " + aQc);
        QVERIFY(form()->session().loadFailed);
        QCOMPARE(edit.crlfText().toLatin1(), "kept " + aQc);
        // The caption as typing left it, edit marker included.
        QCOMPARE(form()->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit a.qc]"));
        QCOMPARE(edit.SelStart(), 5);
        // The text is still a.qc's: what is typed after the failure is written by the next
        // switch, not dropped by it.
        QCOMPARE(form()->session().editPath, mod_->filePath(QStringLiteral("a.qc")));
        QTest::keyClicks(&edit, "more ");
        form().markLog();
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        QCOMPARE(
            withoutReasons(form().newLogLines()),
            (QStringList{QStringLiteral(":: Autosaved: ") + mod_->filePath(QStringLiteral("a.qc")),
                         QStringLiteral("Load fail!!: ")}));
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "kept more " + aQc);
        clickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        QCOMPARE(edit.crlfText().toLatin1(), bQc);
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "kept more " + aQc);
    }

    // An autosave that cannot write: the switch stops there, so the edits stay in the editor,
    // still tied to their file, and the next switch writes them once it can. The fixed line
    // is followed by the reason and what to do.
    void failedAutosaveKeepsTheEdits() {
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        ScintillaEdit& edit = *ui(form()).qcedit;
        QTest::keyClicks(&edit, "typed ");
        const QString aPath = mod_->filePath(QStringLiteral("a.qc"));
        form().markLog();
#ifdef Q_OS_WIN
        // No limit on a file's size there: the file is read-only instead.
        const QString reason = QStringLiteral("ermission denied");
        setMode(aPath, 0444);
        doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        setMode(aPath, 0644);
#else
        const QString reason = systemText(EFBIG);
        {
            // No file may grow past 8 bytes (root passes every permission check).
            FileSizeLimit limit(8);
            doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        }
#endif
        const QStringList lines = form().newLogLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("Autosaved fail!!: "));
        QVERIFY2(lines.at(1).contains(aPath) && lines.at(1).contains(reason) &&
                     lines.at(1).endsWith(
                         QStringLiteral("untick autosave edit to leave without saving")),
                 qPrintable(lines.at(1)));
        QVERIFY(form()->session().loadFailed);
        QCOMPARE(form()->session().editPath, aPath);
        QCOMPARE(edit.crlfText().toLatin1(), "typed " + aQc);
        QCOMPARE(edit.SelStart(), 6);
        QCOMPARE(form()->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit a.qc]"));
        QCOMPARE(ui(form()).Manager->currentIndex(), int(TForm1::PageEdit));
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), aQc);
        QCOMPARE(mod_->read(QStringLiteral("b.qc")), bQc);
        // Shown where the user looks, too: the refused switch, the reason and the way out.
        QVERIFY(ui(form()).messagebar && ui(form()).messagebar->isVisible());
        const QString shown = ui(form()).messagebar->message();
        QVERIFY2(shown.contains(mod_->filePath(QStringLiteral("b.qc"))) && shown.contains(reason) &&
                     shown.contains(QStringLiteral("untick autosave edit")),
                 qPrintable(shown));

        form().markLog();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        QCOMPARE(form().newLogLines(), QStringList{QStringLiteral(":: Autosaved: ") + aPath});
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "typed " + aQc);
        QCOMPARE(form()->session().editPath, mod_->filePath(QStringLiteral("b.qc")));
        QCOMPARE(edit.crlfText().toLatin1(), bQc);
    }

    // A file of the All list that fails to load sets the shared failure flag; the next switch
    // writes the editor's edits all the same instead of loading over them.
    void failedGeneralFileLoadKeepsTheEdits() {
        mod_->write(QStringLiteral("tool.bin"), QByteArray("MZ\0\0\x01", 5));
        ui(form()).listado->readAnew();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        QTest::keyClicks(ui(form()).qcedit, "typed ");
        clickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        ui(form()).TabbedNotebook1->setCurrentIndex(1);
        clickEntry(ui(form()).listado, QStringLiteral("tool.bin"));
        QVERIFY(form()->session().loadFailed);
        form().markLog();
        // "refresh" switches to the previewed b.qc with no preview in between to clear the flag.
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        QCOMPARE(form().newLogLines(), QStringList{QStringLiteral(":: Autosaved: ") +
                                                   mod_->filePath(QStringLiteral("a.qc"))});
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "typed " + aQc);
        QCOMPARE(ui(form()).qcedit->crlfText().toLatin1(), bQc);
        QVERIFY(!form()->session().loadFailed);
    }

    void previewShowsTheDiskCopyFramedWhenEdited() {
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        QTest::keyClicks(ui(form()).qcedit, "unsaved");
        clickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        QCOMPARE(ui(form()).Manager->currentIndex(), int(TForm1::PageSee));
        QCOMPARE(form()->managerCaption(TForm1::PageSee), QStringLiteral("&See b.qc"));
        QCOMPARE(ui(form()).veer->crlfText().toLatin1(), bQc);
        QCOMPARE(ui(form()).veer->frameShape(), QFrame::NoFrame);
        clickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        QCOMPARE(ui(form()).veer->crlfText().toLatin1(), aQc);
        QCOMPARE(ui(form()).veer->frameShape(), QFrame::Box);
        QCOMPARE(form()->managerCaption(TForm1::PageSee), QStringLiteral("&See a.qc"));
        QVERIFY(ui(form()).qcedit->plainText().startsWith(QStringLiteral("unsaved")));
        QCOMPARE(form().newLogLines(), QStringList());
    }

    // The preview shows a file and takes no edit: typing, Tab, Enter, a paste and a cut leave
    // its text and the file as they were, while moving and copying still work.
    void previewRefusesEdits() {
        clickEntry(ui(form()).qclista, QStringLiteral("b.qc"));
        ScintillaEdit& preview = *ui(form()).veer;
        QCOMPARE(preview.crlfText().toLatin1(), bQc);
        preview.setFocus();
        QTest::keyClicks(&preview, "typed");
        QTest::keyClick(&preview, Qt::Key_Tab);
        QTest::keyClick(&preview, Qt::Key_Return);
        QTest::keyClick(&preview, Qt::Key_Delete);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(&preview, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&preview, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(&preview, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(preview.crlfText().toLatin1(), bQc);
        QCOMPARE(preview.SelText(), QStringLiteral("float(entity e) check ="));
        QTest::keyClick(&preview, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("float(entity e) check ="));
        QCOMPARE(mod_->read(QStringLiteral("b.qc")), bQc);
        QCOMPARE(form().newLogLines(), QStringList());
    }

    // The file goes away between the list's reading and the double click: every preview fails,
    // so the autosave is skipped, and the load fails, leaving the editor's text unwritten.
    void fileVanishedBeforeTheDoubleClick() {
        mod_->write(QStringLiteral("c.qc"), "void() c = {};\r\n");
        ui(form()).qclista->readAnew();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        QTest::keyClicks(ui(form()).qcedit, "edited ");
        QFile::remove(mod_->filePath(QStringLiteral("c.qc")));
        form().markLog();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("c.qc"));
        const QStringList lines = withoutReasons(form().newLogLines());
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(u'|')));
        // The failed previews do not stop the autosave: the edits reach a.qc before the load
        // of the vanished file fails, and the editor's text stays a.qc's.
        const QString aPath = mod_->filePath(QStringLiteral("a.qc"));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral(":: Autosaved: ") + aPath,
                                                           QStringLiteral("Load fail!!: ")}));
        QCOMPARE(lines.mid(0, lines.size() - 2),
                 QStringList(lines.size() - 2, QStringLiteral("Open fail!!: ")));
        QCOMPARE(mod_->read(QStringLiteral("a.qc")), "edited " + aQc);
        QCOMPARE(form()->session().editPath, aPath);
        QCOMPARE(ui(form()).qcedit->crlfText().toLatin1(), "edited " + aQc);
        QCOMPARE(form()->managerCaption(TForm1::PageEdit), QStringLiteral("[ &Edit a.qc]"));
        QCOMPARE(form()->managerCaption(TForm1::PageSee), QStringLiteral("&See a.qc"));
        QCOMPARE(ui(form()).Manager->currentIndex(), int(TForm1::PageEdit));
    }

    void everyByteComesBackFromAnAutosave() {
        QByteArray bytes;
        for (int b = 1; b < 256; ++b)
            bytes += char(b);
        bytes += "\r\nvoid() x = {};\r\n";
        mod_->write(QStringLiteral("bytes.qc"), bytes);
        ui(form()).qclista->readAnew();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("bytes.qc"));
        form().markLog();
        ui(form()).qcedit->setSelStart(0);
        QTest::keyClicks(ui(form()).qcedit, "x");
        QTest::mouseClick(ui(form()).refresh, Qt::LeftButton);
        QCOMPARE(form().newLogLines().size(), 1);
        QByteArray expected = "x" + bytes;
        // The lone CR (13) and LF (10) among the bytes become line breaks: the file's CR LF.
        expected.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n");
        QCOMPARE(mod_->read(QStringLiteral("bytes.qc")), expected);
    }

    // What the editor cannot hold is refused at the load, with the fixed line, and never
    // written back; an empty file loads and is not written either.
    void badInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loaded");
        QTest::addRow("empty file") << QByteArray() << true;
        QTest::addRow("binary")
            << QByteArray("\x7f"
                          "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\xff\xfe\r\r\n\n",
                          30)
            << false;
        QTest::addRow("longest line the editor takes")
            << QByteArray(tarven::text::editableLineLimit, 'v').replace(100, 4, "void") << true;
        QTest::addRow("a line one character longer")
            << QByteArray(tarven::text::editableLineLimit + 1, 'v').replace(100, 4, "void")
            << false;
    }
    void badInput() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loaded);
        mod_->write(QStringLiteral("bad.qc"), bytes);
        ui(form()).qclista->readAnew();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("bad.qc"));
        const QStringList lines = withoutReasons(form().newLogLines());
        QCOMPARE(lines.isEmpty(), loaded);
        if (!loaded)
            QCOMPARE(lines.last(), QStringLiteral("Load fail!!: "));
        QCOMPARE(form()->session().editPath,
                 loaded ? mod_->filePath(QStringLiteral("bad.qc")) : QString());
        form().markLog();
        doubleClickEntry(ui(form()).qclista, QStringLiteral("a.qc"));
        QCOMPARE(mod_->read(QStringLiteral("bad.qc")), bytes);
        QCOMPARE(form().newLogLines(), QStringList());
    }

    // The autosave run as an unprivileged user: a file the user may not write gives the fixed
    // failure line and stays whole; a writable file in a directory the user may not write is
    // saved, as a direct write would save it.
    void autosaveOfAFileTheUserMayNotWrite_data() {
        QTest::addColumn<bool>("fileWritable");
        QTest::addRow("read-only file") << false;
        QTest::addRow("directory without write permission") << true;
    }
    void autosaveOfAFileTheUserMayNotWrite() {
        QFETCH(bool, fileWritable);
        if (const QString why = whyNobodyCannotRun(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (fileWritable)
            TARVEN_SKIP_WITHOUT_READ_ONLY_DIRECTORIES();
        const QString dir = mod_->filePath(QStringLiteral("mod"));
        const QString file = mod_->write(QStringLiteral("mod/locked.qc"), aQc);
        setMode(mod_->path(), 0755);
        setMode(file, fileWritable ? 0666 : 0444);
        setMode(dir, fileWritable ? 0555 : 0777);
        if (!isRoot()) {
            setMode(file, fileWritable ? 0644 : 0444);
            setMode(dir, fileWritable ? 0555 : 0755);
        }
        const QStringList args{dir, QStringLiteral("locked.qc"), QStringLiteral("typed ")};
        const NobodyRun run = runAsNobody(QStringLiteral(QC_AUTOSAVE_HELPER), args, 60000);
        QVERIFY2(run.finished, run.output.constData());
        QCOMPARE(run.exitCode, 0);
        // Windows ends the helper's lines with CR LF.
        const QStringList log = QString::fromLocal8Bit(run.output).remove(u'\r').split(u'\n');
        // A file the user may write is written in place even where no new file can be made
        // beside it; one the user may not write fails and stays whole.
        QVERIFY2(log.contains(fileWritable ? QStringLiteral(":: Autosaved: ") + file
                                           : QStringLiteral("Autosaved fail!!: ")),
                 qPrintable(log.join(u'|')));
        QCOMPARE(log.filter(QStringLiteral("Autosaved fail!!: ")).size(), fileWritable ? 0 : 1);
        if (!fileWritable)
            QVERIFY2(
                !log.filter(
                        QStringLiteral("Cannot create file %1: %2").arg(file, systemText(EACCES)))
                     .filter(QStringLiteral("; untick autosave edit to leave without saving"))
                     .isEmpty(),
                qPrintable(log.join(u'|')));
        QCOMPARE(mod_->read(QStringLiteral("mod/locked.qc")), fileWritable ? "typed " + aQc : aQc);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("locked.qc")});
        setMode(dir, 0755);
    }

    // Every load failure says why on the line after its fixed one: "Open fail!!: " alone told
    // a vanished file, a binary one and one too large apart in nothing.
    void failuresSayWhy_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vanish");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
        const QString gone = QStringLiteral("not found");
#else
        const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));
#endif
        const QString binary = QStringLiteral("not text");
        QTest::addRow("preview, vanished") << "preview"
                                           << "bad.qc" << true << "Open fail!!: " << gone;
        QTest::addRow("editor, binary") << "editor"
                                        << "bad.qc" << false << "Load fail!!: " << binary;
        QTest::addRow("Man memo, vanished") << "man"
                                            << "bad.txt" << true << "Load fail!!: " << gone;
        QTest::addRow("snippet, binary") << "snip"
                                         << "bad.snip" << false << "Load fail!!: " << binary;
    }
    void failuresSayWhy() {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(bool, vanish);
        QFETCH(QString, fixed);
        QFETCH(QString, reason);
        const QString path = mod_->write(name, QByteArray("void\0x;\r\n", 9));
        ui(form()).qclista->readAnew();
        ui(form()).listado->readAnew();
        ui(form()).xxtfilebox->readAnew();
        if (vanish)
            QVERIFY(QFile::remove(path));
        form().markLog();
        if (where == QStringLiteral("preview"))
            clickEntry(ui(form()).qclista, name);
        else if (where == QStringLiteral("editor"))
            doubleClickEntry(ui(form()).qclista, name);
        else if (where == QStringLiteral("man"))
            clickEntry(ui(form()).listado, name);
        else
            doubleClickEntry(ui(form()).xxtfilebox, name);
        const QStringList lines = form().newLogLines();
        const qsizetype at = lines.lastIndexOf(fixed);
        QVERIFY2(at >= 0 && at + 1 < lines.size(), qPrintable(lines.join(u'|')));
        QVERIFY2(lines.at(at + 1).contains(QDir::toNativeSeparators(path)) &&
                     lines.at(at + 1).contains(reason),
                 qPrintable(lines.at(at + 1)));
    }

private:
    FormFixture& form() {
        return *form_;
    }
    std::unique_ptr<ModDir> mod_;
    std::unique_ptr<FormFixture> form_;
};

TARVEN_TEST(QcEditingTest);
#include "qc_editing_test.moc"
