// SPDX-License-Identifier: GPL-3.0-or-later
// The Help notebook as a user meets it in the real window: its pages and memos, what typing
// does to them, which page shows when, the Alt keys, the tab row, and the texts it shows.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "reference/reference_pages.h"
#include "reference_facts.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <algorithm>

using namespace tarven;
using namespace tarven::test;

#ifndef TARVEN_REFERENCE_DIR
#error "TARVEN_REFERENCE_DIR must name the src/reference folder"
#endif

namespace {

enum class Face { Window, System, ComicSans, LucidaConsole };

struct PageRow {
    const char* caption;
    const char* memo;
    const char* file;
    bool readOnly;
    bool scrollBar;
    Face face;
};

// The design of the thirteen pages, in tab order, then the reference pages added after them.
const PageRow kPages[] = {
    {"&Console", "Memo1", "console.txt", true, true, Face::System},
    {"QCman - &Index", "Memo2", "qcman_index.txt", true, true, Face::System},
    {"QCMan - &Lex", "Memo3", "qcman_lex.txt", true, true, Face::System},
    {"QCman - &Builtin", "Memo4", "qcman_builtin.txt", true, true, Face::System},
    {"QCman  - &Defs", "Memo5", "qcman_defs.txt", true, true, Face::System},
    {"QCman - &Misc", "Memo6", "qcman_misc.txt", true, true, Face::System},
    {"QCman - &Exampl", "Memo7", "qcman_exampl.txt", true, true, Face::System},
    {"QSG_EXT", "Memo9", "qsg_ext.txt", false, true, Face::Window},
    {"TQscript", "Memo10", "tqscript.txt", false, true, Face::Window},
    {"TARVEN -Minihelp", "Memo8", "minihelp.txt", true, false, Face::ComicSans},
    {"TomazQ", "Memo11", "tomazq.txt", false, true, Face::Window},
    {"CharSet", "Memo12", "charset.txt", false, false, Face::LucidaConsole},
    {"MapsTQ", "Memo13", "mapstq.txt", false, true, Face::Window},
    {"Rerelease", "Memo14", "rerelease.txt", true, true, Face::System},
    {"QWprogs", "Memo15", "qwprogs.txt", true, true, Face::System},
    {"MissionPk", "Memo16", "missionpacks.txt", true, true, Face::System},
    {"Compilers", "Memo17", "compilers.txt", true, true, Face::System},
    {"LoadErrors", "Memo18", "loaderrors.txt", true, true, Face::System},
    {"StockQC", "Memo19", "stockfuncs.txt", true, true, Face::System},
    {"ProgsVM", "Memo20", "progsvm.txt", true, true, Face::System},
    {"CSQC", "Memo21", "csqc.txt", true, true, Face::System},
};
constexpr int kPageCount = int(std::size(kPages));
constexpr int kDesignedPages = 13;
constexpr int kTomazQ = 10;
constexpr int kQsgExt = 7;

QByteArray sourceBytes(const char* file) {
    QFile f(QStringLiteral(TARVEN_REFERENCE_DIR "/texts/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Clicks a tab of a notebook with the mouse.
void clickTab(QTabWidget* notebook, int index) {
    QTabBar* tabs = notebook->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

Memo* memoOf(TForm1& form, int page) {
    return control<Notebook>(&form, "TabbedNotebook2")
        ->widget(page)
        ->findChild<Memo*>(QLatin1String(kPages[page].memo));
}

// Shows "&Help" by clicking its tab, as a user does.
void openHelp(FormFixture& f) {
    clickTab(ui(f).Manager, TForm1::PageHelp);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageHelp));
    QVERIFY(control<Notebook>(f, "TabbedNotebook2"));
}

// Shows a page of the Help notebook with the arrow keys on its tab row (a tab scrolled out of
// the row cannot be clicked).
void arrowTo(FormFixture& f, int page) {
    QTabBar* tabs = control<Notebook>(f, "TabbedNotebook2")->tabBar();
    tabs->setFocus();
    while (control<Notebook>(f, "TabbedNotebook2")->currentIndex() != page)
        QTest::keyClick(tabs, Qt::Key_Right);
}

void addPageColumn() {
    QTest::addColumn<int>("page");
    for (int i = 0; i < kPageCount; ++i)
        QTest::addRow("%d %s", i, kPages[i].caption) << i;
}

} // namespace

class NotebookTest : public QObject {
    Q_OBJECT

private slots:
    void captionsInOrder();
    void pageDesign_data() { addPageColumn(); }
    void pageDesign();
    void typing_data() { addPageColumn(); }
    void typing();
    void typedTextSurvivesOtherPages();
    void firstVisitShowsDefs();
    void pageIsKeptWhileOtherPagesShow();
    void helpLettersDoNothingElsewhere_data();
    void helpLettersDoNothingElsewhere();
    void altKeysFromAMemo_data();
    void altKeysFromAMemo();
    void tabRowScrolls();
    void textsAreTheResourceFiles_data() { addPageColumn(); }
    void textsAreTheResourceFiles();
    void miniHelpShowsItsEightLines();
    void charSetShowsTheRaisedLetters();
    void lookupCoversEveryPageWithEntries();
    void referenceKeyReachesTheAddedPages_data();
    void referenceKeyReachesTheAddedPages();

private:
    ModDir mod_;
};

// The captions are exact, odd blanks and the capital M of "QCMan - &Lex" included; the added
// pages come after the thirteen designed ones and take no accelerator of their own.
void NotebookTest::captionsInOrder() {
    FormFixture f(mod_.path());
    openHelp(f);
    QStringList expected;
    for (const PageRow& row : kPages)
        expected << QLatin1String(row.caption);
    QStringList shown;
    for (int i = 0; i < control<Notebook>(f, "TabbedNotebook2")->count(); ++i)
        shown << control<Notebook>(f, "TabbedNotebook2")->caption(i);
    QCOMPARE(shown, expected);
    for (int i = kDesignedPages; i < kPageCount; ++i)
        QVERIFY2(!shown.at(i).contains(u'&'), qPrintable(shown.at(i)));
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->parentWidget(),
             ui(f).Manager->widget(TForm1::PageHelp));
}

// One memo a page, under its design name, filling the page, wrapping its lines,
// with the design's read-only flag, scroll bars and font.
void NotebookTest::pageDesign() {
    QFETCH(int, page);
    const PageRow& row = kPages[page];
    FormFixture f(mod_.path());
    openHelp(f);
    QWidget* tab = control<Notebook>(f, "TabbedNotebook2")->widget(page);
    const QList<Memo*> memos = tab->findChildren<Memo*>();
    QCOMPARE(memos.size(), 1);
    Memo* memo = memos.first();
    QCOMPARE(memo->objectName(), QLatin1String(row.memo));
    // The design name is the window's only control of that name.
    QCOMPARE(control<Memo>(f, row.memo), memo);

    QCOMPARE(memo->isReadOnly(), row.readOnly);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(),
             row.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    arrowTo(f, page);
    QTRY_COMPARE(memo->geometry(), tab->rect());

    const QFont font = memo->font();
    switch (row.face) {
    case Face::Window:
        QCOMPARE(font, f->font());
        break;
    case Face::System:
        QCOMPARE(font.family(), QStringLiteral("System"));
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(font.bold());
        break;
    case Face::ComicSans:
        QCOMPARE(font.family(), QStringLiteral("Comic Sans MS"));
        QCOMPARE(font.pointSize(), 10);
        QVERIFY(!font.bold());
        break;
    case Face::LucidaConsole:
        QCOMPARE(font.family(), QStringLiteral("Lucida Console"));
        QCOMPARE(font.pointSize(), 12);
        QVERIFY(font.bold());
        // The columns of the coloured-letters table line up only in a fixed-pitch face.
        QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
        break;
    }
}

// Keys typed into a read-only page change nothing; the other pages take them.
void NotebookTest::typing() {
    QFETCH(int, page);
    FormFixture f(mod_.path());
    openHelp(f);
    arrowTo(f, page);
    Memo* memo = memoOf(f.form(), page);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_VERIFY(memo->hasFocus());
    const QString before = memo->toPlainText();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("zq"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Delete);
    if (kPages[page].readOnly) {
        QCOMPARE(memo->toPlainText(), before);
    } else {
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("zq\n")));
        QCOMPARE(memo->toPlainText().size(), before.size() + 2);
    }
}

// What the user typed on "QSG_EXT" stays while other pages of both notebooks show, and a new
// window starts with the page's own text again.
void NotebookTest::typedTextSurvivesOtherPages() {
    QString original;
    {
        FormFixture f(mod_.path());
        openHelp(f);
        arrowTo(f, kQsgExt);
        Memo* memo = control<Memo>(f, "Memo9");
        original = memo->toPlainText();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral(" my note"));
        const QString typed = memo->toPlainText();
        QCOMPARE(typed, original + QStringLiteral(" my note"));

        arrowTo(f, kTomazQ);
        clickTab(ui(f).Manager, TForm1::PageEdit);
        clickTab(ui(f).Manager, TForm1::PageCmd);
        clickTab(ui(f).Manager, TForm1::PageHelp);
        arrowTo(f, kQsgExt);
        QCOMPARE(memo->toPlainText(), typed);
    }
    FormFixture again(mod_.path());
    openHelp(again);
    QCOMPARE(control<Memo>(again, "Memo9")->toPlainText(), original);
}

// The first visit to "&Help" shows "QCman  - &Defs", whichever way the page is reached.
void NotebookTest::firstVisitShowsDefs() {
    FormFixture f(mod_.path());
    QVERIFY(!control<Notebook>(f, "TabbedNotebook2"));
    openHelp(f);
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), 4);
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")
                 ->caption(control<Notebook>(f, "TabbedNotebook2")->currentIndex()),
             QStringLiteral("QCman  - &Defs"));
    QVERIFY(control<Memo>(f, "Memo5")->isVisible());
}

// Leaving "&Help" on "TomazQ" and coming back shows "TomazQ" again.
void NotebookTest::pageIsKeptWhileOtherPagesShow() {
    FormFixture f(mod_.path());
    openHelp(f);
    arrowTo(f, kTomazQ);
    clickTab(ui(f).Manager, TForm1::PageEdit);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
    QVERIFY(!control<Memo>(f, "Memo11")->isVisible());
    clickTab(ui(f).Manager, TForm1::PageHelp);
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), kTomazQ);
    QVERIFY(control<Memo>(f, "Memo11")->isVisible());
}

void NotebookTest::helpLettersDoNothingElsewhere_data() {
    QTest::addColumn<int>("managerPage");
    QTest::addColumn<bool>("helpMadeBefore");
    const char* names[] = {"Man", "Edit", "See", "Snip", "Cmd", "GO!"};
    for (int page = 0; page < TForm1::PageHelp; ++page) {
        QTest::addRow("%s, Help never shown", names[page]) << page << false;
        QTest::addRow("%s, Help shown before", names[page]) << page << true;
    }
}

// Alt+I, Alt+L, Alt+B and Alt+D belong to the Help notebook alone; on any other page of
// Manager they must neither switch pages nor move the hidden Help notebook.
void NotebookTest::helpLettersDoNothingElsewhere() {
    QFETCH(int, managerPage);
    QFETCH(bool, helpMadeBefore);
    FormFixture f(mod_.path());
    if (helpMadeBefore) {
        openHelp(f);
        arrowTo(f, kTomazQ);
    }
    clickTab(ui(f).Manager, managerPage);
    QCOMPARE(ui(f).Manager->currentIndex(), managerPage);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : ui(f).Manager;
    for (Qt::Key key : {Qt::Key_I, Qt::Key_L, Qt::Key_B, Qt::Key_D}) {
        QTest::keyClick(target, key, Qt::AltModifier);
        QCOMPARE(ui(f).Manager->currentIndex(), managerPage);
        if (helpMadeBefore)
            QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), kTomazQ);
        else
            QVERIFY(!control<Notebook>(f, "TabbedNotebook2"));
    }
}

void NotebookTest::altKeysFromAMemo_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("managerPage");
    QTest::addColumn<int>("helpPage");
    const int help = TForm1::PageHelp;
    const int start = kTomazQ;
    QTest::addRow("Alt+I") << int(Qt::Key_I) << help << 1;
    QTest::addRow("Alt+L") << int(Qt::Key_L) << help << 2;
    QTest::addRow("Alt+B") << int(Qt::Key_B) << help << 3;
    QTest::addRow("Alt+D") << int(Qt::Key_D) << help << 4;
    QTest::addRow("Alt+C shows Cmd, not Console")
        << int(Qt::Key_C) << int(TForm1::PageCmd) << start;
    QTest::addRow("Alt+M shows Man, not Misc") << int(Qt::Key_M) << int(TForm1::PageMan) << start;
    QTest::addRow("Alt+E shows Edit, not Exampl")
        << int(Qt::Key_E) << int(TForm1::PageEdit) << start;
}

// The keys typed with the caret in a page's memo, as a reader does between two pages.
void NotebookTest::altKeysFromAMemo() {
    QFETCH(int, key);
    QFETCH(int, managerPage);
    QFETCH(int, helpPage);
    FormFixture f(mod_.path());
    openHelp(f);
    arrowTo(f, kTomazQ);
    QTest::mouseClick(control<Memo>(f, "Memo11")->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_VERIFY(control<Memo>(f, "Memo11")->hasFocus());
    const QString text = control<Memo>(f, "Memo11")->toPlainText();
    QTest::keyClick(control<Memo>(f, "Memo11"), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(ui(f).Manager->currentIndex(), managerPage);
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), helpPage);
    QCOMPARE(control<Memo>(f, "Memo11")->toPlainText(),
             text); // the letter is not typed into the editable page
}

// Thirteen tabs do not fit the page's width: the row scrolls with its arrow buttons and keeps
// the current tab in view, so every page stays reachable.
void NotebookTest::tabRowScrolls() {
    FormFixture f(mod_.path());
    openHelp(f);
    QTabBar* tabs = control<Notebook>(f, "TabbedNotebook2")->tabBar();
    QVERIFY(control<Notebook>(f, "TabbedNotebook2")->usesScrollButtons());
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->elideMode(), Qt::ElideNone);
    QVERIFY2(tabs->tabRect(kPageCount - 1).right() > tabs->width(),
             "the tabs fit the row: the scrolling is not exercised at this width");
    int arrows = 0;
    for (QToolButton* button : tabs->findChildren<QToolButton*>())
        arrows += button->isVisible() ? 1 : 0;
    QCOMPARE(arrows, 2);

    for (int page : {kPageCount - 1, 0, kTomazQ}) {
        arrowTo(f, page);
        const QRect rect = tabs->tabRect(page);
        QTRY_VERIFY2(rect.left() >= 0 && tabs->tabRect(page).right() <= tabs->width(),
                     qPrintable(QStringLiteral("tab %1 is out of view").arg(page)));
    }
    // The row's own font is the design's 8 pt face.
    QCOMPARE(tabs->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(tabs->font().pointSize(), 8);
}

// Each memo shows its file: the bytes decoded one to one (the pages are ASCII, the coloured
// letters Latin-1 letters), CR LF made one line break, and no empty line after the last one.
void NotebookTest::textsAreTheResourceFiles() {
    QFETCH(int, page);
    QByteArray bytes = sourceBytes(kPages[page].file);
    QVERIFY(bytes.endsWith("\r\n"));
    const int lines = int(bytes.count('\n'));
    bytes.chop(2);
    bytes.replace("\r\n", "\n");
    FormFixture f(mod_.path());
    openHelp(f);
    Memo* memo = memoOf(f.form(), page);
    QCOMPARE(memo->toPlainText(), QString::fromLatin1(bytes));
    QCOMPARE(memo->blockCount(), lines);
    // The language server reads the same page by its place in the notebook.
    QCOMPARE(reference::pageResource(page), QStringLiteral(":/reference/") + kPages[page].file);
}

// The short help, word for word with its trailing blanks, as the memo shows it.
void NotebookTest::miniHelpShowsItsEightLines() {
    FormFixture f(mod_.path());
    openHelp(f);
    QStringList shown;
    for (QTextBlock b = control<Memo>(f, "Memo8")->document()->begin(); b.isValid(); b = b.next())
        shown << b.text();
    QStringList expected;
    for (const char* line : reference_facts::kMiniHelp)
        expected << QLatin1String(line);
    QCOMPARE(shown, expected);
}

// The raised letters are the characters 128 above the plain ones (U+00C1 for A), as the
// Windows code page shows the game's coloured letters; a UTF-8 reading would show pairs of
// odd signs, a wrong codec look-alikes.
void NotebookTest::charSetShowsTheRaisedLetters() {
    FormFixture f(mod_.path());
    openHelp(f);
    const QStringList lines = control<Memo>(f, "Memo12")->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 23);
    QString capitals;
    QString small;
    for (char16_t c = 0; c < 26; ++c) {
        capitals += QChar(char16_t(0xC1 + c));
        small += QChar(char16_t(0xE1 + c));
    }
    QCOMPARE(lines.at(18), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QCOMPARE(lines.at(19), capitals);
    QCOMPARE(lines.at(21), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(lines.at(22), small);
    for (int i = 0; i < 17; ++i) {
        const qsizetype eq = lines.at(i).indexOf(QStringLiteral("= "));
        QVERIFY(eq > 0);
        const QString plain = lines.at(i).left(eq).trimmed();
        QString raised;
        for (QChar c : plain)
            raised += c == u' ' ? c : QChar(char16_t(c.unicode() + 128));
        QCOMPARE(lines.at(i).mid(eq + 2), raised);
    }
}

// Every page is searched for a name's entry, once, except the short help and the table of
// letters; an added page left out of the order would be one F1 never reaches.
void NotebookTest::lookupCoversEveryPageWithEntries() {
    QList<int> order(reference::lookupOrder().begin(), reference::lookupOrder().end());
    std::sort(order.begin(), order.end());
    QList<int> expected;
    for (int page = 0; page < kPageCount; ++page)
        if (page != 9 && page != 11)
            expected.append(page);
    QCOMPARE(order, expected);
    QCOMPARE(reference::pageResource(kPageCount), QString());
}

void NotebookTest::referenceKeyReachesTheAddedPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entry"); // a part of the line the key selects
    QTest::addRow("T_Heal") << "T_Heal"
                            << "StockQC"
                            << "float(entity e, float healamount";
    QTest::addRow("SUB_Remove") << "SUB_Remove"
                                << "StockQC"
                                << "void() SUB_Remove;";
    QTest::addRow("W_Attack") << "W_Attack"
                              << "StockQC"
                              << "void() W_Attack;";
    QTest::addRow("ThrowGib") << "ThrowGib"
                              << "StockQC"
                              << "ThrowGib;";
    QTest::addRow("multicast") << "multicast"
                               << "QWprogs"
                               << "= #82;";
    QTest::addRow("infokey") << "infokey"
                             << "QWprogs"
                             << "= #80;";
    QTest::addRow("ex_localsound") << "ex_localsound"
                                   << "Rerelease"
                                   << "ex_localsound(";
    QTest::addRow("items2") << "items2"
                            << "MissionPk"
                            << ".float items2";
    QTest::addRow("monster_armagon") << "monster_armagon"
                                     << "MissionPk"
                                     << "monster_armagon";
    QTest::addRow("OFS_PARM0") << "OFS_PARM0"
                               << "ProgsVM"
                               << "OFS_PARM0";
    QTest::addRow("CSQC_UpdateView") << "CSQC_UpdateView"
                                     << "CSQC"
                                     << "CSQC_UpdateView(";
    QTest::addRow("m_draw") << "m_draw"
                            << "CSQC"
                            << "m_draw(width, height)";
    QTest::addRow("overlaptemps") << "overlaptemps"
                                  << "Compilers"
                                  << "overlaptemps";
    QTest::addRow("Hunk_Alloc") << "Hunk_Alloc"
                                << "LoadErrors"
                                << "Hunk_Alloc: failed";
}

// F1 on a name in the editor opens the added page that holds its entry and selects the line,
// in view, as it does for the designed pages.
void NotebookTest::referenceKeyReachesTheAddedPages() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, entry);
    const QString file = mod_.write(QStringLiteral("lookup.qc"),
                                    "void() look =\r\n{\r\n\t" + name.toLatin1() + "();\r\n};\r\n");
    FormFixture f(mod_.path());
    QVERIFY(f->switchEditorTo(file, &f.form()));
    ui(f).qcedit->setSelStart(ui(f).qcedit->positionOfLine(2) + 2);
    ui(f).qcedit->setFocus();
    QTRY_VERIFY(ui(f).qcedit->hasFocus());
    QTest::keyClick(ui(f).qcedit, Qt::Key_F1);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageHelp));
    const int page = control<Notebook>(f, "TabbedNotebook2")->currentIndex();
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->caption(page), caption);
    Memo* memo = memoOf(f.form(), page);
    const QString line = memo->textCursor().selectedText();
    QVERIFY2(line.contains(entry) && line.contains(name), qPrintable(line));
    QTRY_VERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
}

TARVEN_TEST(NotebookTest);
#include "notebook_test.moc"
