// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

class QWidget;

namespace tarven {
class Notebook;
namespace navigation {
class FindPopup;
}

namespace pages {

// The "&Help" page: the reference notebook `TabbedNotebook2`, its thirteen designed memos and
// the reference pages added after them, and the find field over a page (`helpfind`). It lives
// on the window's "HelpPage" tab and is that tab's child.
class HelpPage : public QObject {
    Q_OBJECT
public:
    // The page's layout is made now; its notebook when the page first shows (build).
    explicit HelpPage(QWidget* page);

    // Makes the notebook and its memos, once: they are the largest part of the window and
    // nobody needs them at start-up.
    void build();
    bool built() const { return TabbedNotebook2 != nullptr; }
    // Shows the reference entry of a name (F1), its line selected and centred, the memo focused;
    // asks first for the page to come forward (showRequested). False when no page names it.
    bool showEntry(const QString& name);
    // Ctrl+F: the find field over the page showing, holding the memo's one-line selection.
    void openFind();
    // An Alt accelerator while the page shows: true when one of the notebook's tabs has it;
    // execute shows that tab with the focus on the tab row.
    bool accelerator(QChar letter, bool execute);

signals:
    // The page must be the one the window shows.
    void showRequested();

private:
    // The next occurrence of text on the page showing, from the selection, then from the top.
    void findOnPage(const QString& text);

    QWidget* page_ = nullptr;
    Notebook* TabbedNotebook2 = nullptr;
    navigation::FindPopup* helpfind = nullptr;
};

} // namespace pages
} // namespace tarven
