// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Help" page: the reference notebook, its thirteen designed memos and the reference pages
// added after them.
#include "app/tform1.h"

#include "navigation/find_popup.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/fonts.h"
#include "reference/reference_lookup.h"
#include "reference/reference_pages.h"

#include <QFile>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <memory>

using namespace tarven;

namespace {

struct HelpPageDesign {
    const char* caption;
    const char* memo;
    Memo* TForm1::*member; // nullptr: a page added after the designed ones, found by its tab
    const char* resource;
    bool readOnly;
    bool scrollBar;
    const char* face; // nullptr: the window font
    int points;
    bool bold;
};

const HelpPageDesign helpPages[] = {
    {"&Console", "Memo1", &TForm1::Memo1, "console.txt", true, true, "System", 9, true},
    {"QCman - &Index", "Memo2", &TForm1::Memo2, "qcman_index.txt", true, true, "System", 9, true},
    {"QCMan - &Lex", "Memo3", &TForm1::Memo3, "qcman_lex.txt", true, true, "System", 9, true},
    {"QCman - &Builtin", "Memo4", &TForm1::Memo4, "qcman_builtin.txt", true, true, "System", 9,
     true},
    {"QCman  - &Defs", "Memo5", &TForm1::Memo5, "qcman_defs.txt", true, true, "System", 9, true},
    {"QCman - &Misc", "Memo6", &TForm1::Memo6, "qcman_misc.txt", true, true, "System", 9, true},
    {"QCman - &Exampl", "Memo7", &TForm1::Memo7, "qcman_exampl.txt", true, true, "System", 9, true},
    {"QSG_EXT", "Memo9", &TForm1::Memo9, "qsg_ext.txt", false, true, nullptr, 0, false},
    {"TQscript", "Memo10", &TForm1::Memo10, "tqscript.txt", false, true, nullptr, 0, false},
    {"TARVEN -Minihelp", "Memo8", &TForm1::Memo8, "minihelp.txt", true, false, "Comic Sans MS", 10,
     false},
    {"TomazQ", "Memo11", &TForm1::Memo11, "tomazq.txt", false, true, nullptr, 0, false},
    {"CharSet", "Memo12", &TForm1::Memo12, "charset.txt", false, false, "Lucida Console", 12, true},
    {"MapsTQ", "Memo13", &TForm1::Memo13, "mapstq.txt", false, true, nullptr, 0, false},
    // Reference pages beyond the design, in the manual's style; their tabs carry no accelerator,
    // so that no Alt key changes its page.
    {"Rerelease", "Memo14", nullptr, "rerelease.txt", true, true, "System", 9, true},
    {"QWprogs", "Memo15", nullptr, "qwprogs.txt", true, true, "System", 9, true},
    {"MissionPk", "Memo16", nullptr, "missionpacks.txt", true, true, "System", 9, true},
    {"Compilers", "Memo17", nullptr, "compilers.txt", true, true, "System", 9, true},
    {"LoadErrors", "Memo18", nullptr, "loaderrors.txt", true, true, "System", 9, true},
    {"StockQC", "Memo19", nullptr, "stockfuncs.txt", true, true, "System", 9, true},
    {"ProgsVM", "Memo20", nullptr, "progsvm.txt", true, true, "System", 9, true},
    {"CSQC", "Memo21", nullptr, "csqc.txt", true, true, "System", 9, true},
};

// The memo of a page of the Help notebook.
Memo* helpMemo(Notebook* notebook, int page) {
    return notebook->widget(page)->findChild<Memo*>(QLatin1String(helpPages[page].memo));
}

} // namespace

void TForm1::buildHelpPage(QWidget* page) {
    // The notebook and its texts are made when the page first shows: they are the largest part
    // of the window and nobody needs them at start-up.
    helpPage_ = page;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto build = std::make_shared<QMetaObject::Connection>();
    *build = connect(Manager, &QTabWidget::currentChanged, this, [this, build](int shown) {
        if (shown != PageHelp)
            return;
        disconnect(*build);
        ensureHelpNotebook();
    });
}

void TForm1::ensureHelpNotebook() {
    if (TabbedNotebook2)
        return;
    // The texts live in a static library; without this reference the linker drops their
    // resource object and every memo comes up empty.
    Q_INIT_RESOURCE(reference);
    TabbedNotebook2 = new Notebook(helpPage_);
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
        if (design.member)
            this->*design.member = memo;
        ++at;
    }
    TabbedNotebook2->setCurrentIndex(4);
    helpPage_->layout()->addWidget(TabbedNotebook2);
    // A layout shows a child added to a visible page only at the next turn of the event loop;
    // the page is on screen now, so its notebook must be too.
    TabbedNotebook2->show();
}

// ---- The reference entry of a name (F1) and the search of a page (Ctrl+F) ----

bool TForm1::showHelpEntry(const QString& name) {
    ensureHelpNotebook();
    // The pages' texts are read as they stand now: their wording may change, the lookup finds
    // the entry by its form, never by a line number.
    QList<reference::ReferencePage> pages;
    for (const int page : reference::lookupOrder())
        pages.append({page, helpMemo(TabbedNotebook2, page)->toPlainText()});
    const reference::ReferenceEntry entry = reference::findReferenceEntry(pages, name);
    if (entry.page < 0)
        return false;
    showManagerPage(PageHelp);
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

void TForm1::findOnHelpPage(const QString& text) {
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
