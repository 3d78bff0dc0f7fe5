// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QObject>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace tarven {
struct ResultEntry;

namespace pages {

// The "&Results" page: places in the mod's files that an operation found (a compiler's
// messages, the hits of a search, the definitions of a name), one a line under the summary
// `resultline`; a double click or Enter on one in `resultlist` asks for it to be opened. Beside
// the summary, `resultaction` offers a compiler that is installed when the one named was not
// found, hidden otherwise.
class ResultsPage : public QObject {
    Q_OBJECT
public:
    explicit ResultsPage(QWidget* page);

    // The newest list replaces the older one; its first entry is current, not yet opened.
    // Paths inside the working directory read as the compiler writes them.
    void showResults(const QString& summary, const QList<ResultEntry>& entries);
    // A double click or Enter on an entry: asks for its place.
    void openResult(QListWidgetItem* item);
    // F8 / Shift+F8 (step 1 / -1): the next or previous entry that names a place, round from
    // the last to the first, opened as a double click opens it. A new list's first entry is
    // current but not opened: F8 opens that one first.
    void openNext(int step);

    // "Compile with NAME" shown beside the summary; withdrawOffer hides it.
    void offerCompiler(const QString& name);
    void withdrawOffer();
    // The compiler offered; empty when none is.
    QString offer() const;

signals:
    // Open this place; line and column count from 1, 0 when the entry names none.
    void openRequested(const QString& path, int line, int column);
    // The user took the offer of the compiler name.
    void offerTaken(const QString& name);

private:
    QString offer_;
    int openedRow_ = -1;

    QLabel* resultline = nullptr;
    QPushButton* resultaction = nullptr;
    QListWidget* resultlist = nullptr;
};

} // namespace pages
} // namespace tarven
