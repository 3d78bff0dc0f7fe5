// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/help_page.h"

#include "navigation/find_popup.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "reference/reference_lookup.h"
#include "reference/reference_pages.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

// The texts live in a static library; without this reference the linker drops their resource
// object and every memo comes up empty. Outside any namespace, as Q_INIT_RESOURCE asks.
static void initReferenceTexts() {
    Q_INIT_RESOURCE(reference);
}

namespace tarven::pages {

namespace {

struct HelpPageDesign {
    const char* caption;
    const char* memo;
    const char* resource;
    bool readOnly;
    bool scrollBar;
    const char* face; // nullptr: the window font
    int points;
    bool bold;
};

const HelpPageDesign helpPages[] = {
    {"&Console", "Memo1", "console.txt", true, true, "System", 9, true},
    {"QCman - &Index", "Memo2", "qcman_index.txt", true, true, "System", 9, true},
    {"QCMan - &Lex", "Memo3", "qcman_lex.txt", true, true, "System", 9, true},
    {"QCman - &Builtin", "Memo4", "qcman_builtin.txt", true, true, "System", 9, true},
    {"QCman  - &Defs", "Memo5", "qcman_defs.txt", true, true, "System", 9, true},
    {"QCman - &Misc", "Memo6", "qcman_misc.txt", true, true, "System", 9, true},
    {"QCman - &Exampl", "Memo7", "qcman_exampl.txt", true, true, "System", 9, true},
    {"QSG_EXT", "Memo9", "qsg_ext.txt", false, true, nullptr, 0, false},
    {"TQscript", "Memo10", "tqscript.txt", false, true, nullptr, 0, false},
    {"TARVEN -Minihelp", "Memo8", "minihelp.txt", true, false, "Comic Sans MS", 10, false},
    {"TomazQ", "Memo11", "tomazq.txt", false, true, nullptr, 0, false},
    {"CharSet", "Memo12", "charset.txt", false, false, "Lucida Console", 12, true},
    {"MapsTQ", "Memo13", "mapstq.txt", false, true, nullptr, 0, false},
    // Reference pages beyond the design, in the manual's style; their tabs carry no accelerator,
    // so that no Alt key changes its page.
    {"Rerelease", "Memo14", "rerelease.txt", true, true, "System", 9, true},
    {"QWprogs", "Memo15", "qwprogs.txt", true, true, "System", 9, true},
    {"MissionPk", "Memo16", "missionpacks.txt", true, true, "System", 9, true},
    {"Compilers", "Memo17", "compilers.txt", true, true, "System", 9, true},
    {"LoadErrors", "Memo18", "loaderrors.txt", true, true, "System", 9, true},
    {"StockQC", "Memo19", "stockfuncs.txt", true, true, "System", 9, true},
    {"ProgsVM", "Memo20", "progsvm.txt", true, true, "System", 9, true},
    {"CSQC", "Memo21", "csqc.txt", true, true, "System", 9, true},
};

// The memo of a page of the Help notebook.
Memo* helpMemo(Notebook* notebook, int page) {
    return notebook->widget(page)->findChild<Memo*>(QLatin1String(helpPages[page].memo));
}

} // namespace

HelpPage::HelpPage(QWidget* page) : QObject(page), page_(page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
}

void HelpPage::build() {
    if (TabbedNotebook2)
        return;
    initReferenceTexts();
    TabbedNotebook2 = new Notebook(page_);
    TabbedNotebook2->setObjectName(QStringLiteral("TabbedNotebook2"));
    TabbedNotebook2->tabBar()->setFont(designFont(QStringLiteral("MS Sans Serif"), 8));

    int at = 0;
    for (const HelpPageDesign& design : helpPages) {
        QWidget* tab = TabbedNotebook2->addPage(QString::fromLatin1(design.caption),
                                                QStringLiteral("HelpPage%1").arg(at));
        auto* memo = new Memo(tab);
        memo->setObjectName(QLatin1String(design.memo));
        memo->setReadOnly(design.readOnly);
        memo->setVerticalScrollBarPolicy(design.scrollBar ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (design.face)
            memo->setFont(designFont(QLatin1String(design.face), design.points,
                                     design.bold ? Weight::Bold : Weight::Normal));
        QFile text(QStringLiteral(":/reference/") + QLatin1String(design.resource));
        if (text.open(QIODevice::ReadOnly))
            memo->setPlainText(reference::pageText(text.readAll()));
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->addWidget(memo);
        ++at;
    }
    TabbedNotebook2->setCurrentIndex(4);
    page_->layout()->addWidget(TabbedNotebook2);
    // A layout shows a child added to a visible page only at the next turn of the event loop;
    // the page is on screen now, so its notebook must be too.
    TabbedNotebook2->show();
}

// ---- The reference entry of a name (F1) and the search of a page (Ctrl+F) ----

bool HelpPage::showEntry(const QString& name) {
    build();
    // The pages' texts are read as they stand now: their wording may change, the lookup finds
    // the entry by its form, never by a line number.
    QList<reference::ReferencePage> pages;
    for (const int page : reference::lookupOrder())
        pages.append({page, helpMemo(TabbedNotebook2, page)->toPlainText()});
    const reference::ReferenceEntry entry = reference::findReferenceEntry(pages, name);
    if (entry.page < 0)
        return false;
    emit showRequested();
    TabbedNotebook2->setCurrentIndex(entry.page);
    Memo* memo = helpMemo(TabbedNotebook2, entry.page);
    const QTextBlock block = memo->document()->findBlockByNumber(entry.line);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->centerCursor();
    memo->setFocus(Qt::OtherFocusReason);
    return true;
}

void HelpPage::openFind() {
    if (!TabbedNotebook2)
        return;
    QString text;
    if (auto* memo = TabbedNotebook2->currentWidget()->findChild<QPlainTextEdit*>())
        text = memo->textCursor().selectedText();
    if (text.contains(QChar::ParagraphSeparator))
        text.clear();
    // The field is made when first asked for: the window's start has no use for it.
    if (!helpfind) {
        helpfind = new navigation::FindPopup(page_, QStringLiteral("helpfind"));
        connectGuarded(helpfind, &navigation::FindPopup::textEntered, page_,
                       [this](const QString& entered) { findOnPage(entered); });
    }
    helpfind->openText(QStringLiteral("Find:"), text);
}

void HelpPage::findOnPage(const QString& text) {
    if (!TabbedNotebook2 || text.isEmpty())
        return;
    auto* memo = TabbedNotebook2->currentWidget()->findChild<Memo*>();
    if (!memo)
        return;
    // Onward from the selection, then once more from the top.
    QTextCursor hit = memo->document()->find(text, memo->textCursor());
    if (hit.isNull())
        hit = memo->document()->find(text, 0);
    // The field's text turns red while it is found nowhere on the page.
    if (helpfind)
        helpfind->field()->setStyleSheet(hit.isNull() ? QStringLiteral("color: #b00000")
                                                      : QString());
    if (hit.isNull())
        return;
    memo->setTextCursor(hit);
    memo->centerCursor();
}

bool HelpPage::accelerator(QChar letter, bool execute) {
    if (!TabbedNotebook2)
        return false;
    const int page = TabbedNotebook2->pageWithAccelerator(letter);
    if (page < 0)
        return false;
    if (execute) {
        TabbedNotebook2->setCurrentIndex(page);
        TabbedNotebook2->tabBar()->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

} // namespace tarven::pages
