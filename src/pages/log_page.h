// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QStringList>

class QBoxLayout;
class QWidget;

namespace tarven {
class Memo;

namespace pages {

// The console log `log` on the "&Cmd" page: read-only, grey, its start lines first, the oldest
// line dropped once it holds its cap, the newest line in view whether or not the page shows.
class LogPage : public QObject {
    Q_OBJECT
public:
    LogPage(QWidget* page, const QStringList& startLines, int cap);

    // Appends one line; a file name with bytes that are not UTF-8 reads as the file lists show
    // it.
    void addLine(const QString& message);
    // Its font and its place in the page's column (done when the page first shows).
    void layOut(QBoxLayout* column, int stretch);

private:
    Memo* log = nullptr;
};

} // namespace pages
} // namespace tarven
