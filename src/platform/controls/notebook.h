// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QTabBar>
#include <QTabWidget>

namespace tarven {

// The letter after a single "&" in a caption, upper-cased; a null QChar when there is none.
// "&&" stands for a literal ampersand.
QChar acceleratorOf(const QString& caption);

// Tab row whose arrow keys move and wrap: Left and Up show the previous page, Right and Down
// the next, from the first to the last and back.
class NotebookTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A notebook: one row of tabs, one page visible at a time. Captions keep their "&"; the window
// resolves Alt accelerators itself, in the program's own search order (see TForm1).
class Notebook : public QTabWidget {
    Q_OBJECT
public:
    explicit Notebook(QWidget* parent = nullptr);

    QWidget* addPage(const QString& caption, const QString& objectName);
    QString caption(int page) const { return tabText(page); }
    // A caption set again unchanged (the edit marker, on every key) is left alone: a new tab
    // text lays out and repaints the whole notebook with its page.
    void setCaption(int page, const QString& caption) {
        if (tabText(page) != caption)
            setTabText(page, caption);
    }
    // Shows a page; nothing happens when it already shows.
    void showPage(int page);
    int pageIndex() const { return currentIndex(); }

    // The first page whose accelerator is `letter`, or -1.
    int pageWithAccelerator(QChar letter) const;
};

} // namespace tarven
