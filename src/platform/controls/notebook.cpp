// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/notebook.h"

#include <QKeyEvent>

namespace tarven {

QChar acceleratorOf(const QString& caption) {
    // Stopping one short means a trailing "&" gives no letter. A "&&" is stepped over as a pair,
    // so "A&&B&C" gives C.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

void NotebookTabBar::keyPressEvent(QKeyEvent* event) {
    const int n = count();
    if (n > 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Adding n first keeps the index from going negative: with 3 tabs, page 0 goes to (0 +
            // 3 - 1) % 3 = 2.
            setCurrentIndex((currentIndex() + n - 1) % n);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            setCurrentIndex((currentIndex() + 1) % n);
            return;
        default:
            break;
        }
    }
    QTabBar::keyPressEvent(event);
}

Notebook::Notebook(QWidget* parent) : QTabWidget(parent) {
    // Qt needs the tab bar replaced before the first page is added.
    setTabBar(new NotebookTabBar(this));
    tabBar()->setFocusPolicy(Qt::TabFocus);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
}

QWidget* Notebook::addPage(const QString& caption, const QString& objectName) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    addTab(page, caption);
    return page;
}

void Notebook::showPage(int page) {
    if (currentIndex() != page)
        setCurrentIndex(page);
}

int Notebook::pageWithAccelerator(QChar letter) const {
    for (int i = 0; i < count(); ++i)
        if (acceleratorOf(tabText(i)) == letter.toUpper())
            return i;
    return -1;
}

} // namespace tarven
