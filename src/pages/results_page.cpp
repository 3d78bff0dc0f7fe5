// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/results_page.h"

#include "pages/page_parts.h"
#include "platform/file_names.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/result_entry.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarven::pages {

namespace {

// within: the working directory followed by a separator. Paths inside it read as the compiler
// writes them.
QString entryLine(const ResultEntry& entry, const QString& within) {
    // A message that names no file (a compiler's summary, a program's output) is its text alone.
    if (entry.path.isEmpty())
        return entry.text;
    QString place = QDir::toNativeSeparators(entry.path);
    if (place.startsWith(within))
        place = place.mid(within.size());
    if (entry.line > 0)
        place += QLatin1Char(':') + QString::number(entry.line);
    if (entry.line > 0 && entry.columnShown && entry.column > 0)
        place += QLatin1Char(':') + QString::number(entry.column);
    // The path stays exact in the entry, for the double click; it reads as the lists show it.
    return names::shown(place) + QStringLiteral(": ") + entry.text;
}

QColor entryColour(ResultEntry::Kind kind) {
    switch (kind) {
    case ResultEntry::Kind::Error:
        return QColor(0xB0, 0, 0);
    case ResultEntry::Kind::Warning:
        return QColor(0x80, 0x60, 0);
    case ResultEntry::Kind::Info:
        break;
    }
    return QColor(0, 0, 0);
}

// Enter on the list opens the current entry, as a double click does.
class ResultList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
            emit itemActivated(currentItem());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

ResultEntry entryOf(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).value<ResultEntry>();
}

} // namespace

ResultsPage::ResultsPage(QWidget* page) : QObject(page) {
    QVBoxLayout* layout = column(page);
    resultline = named(new QLabel(page), "resultline");
    resultline->setContentsMargins(4, 2, 4, 2);
    resultline->setTextFormat(Qt::PlainText);
    QFont bold = resultline->font();
    bold.setBold(true);
    resultline->setFont(bold);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(resultline, 1);
    resultaction = named(new QPushButton(page), "resultaction");
    resultaction->hide();
    head->addWidget(resultaction);
    layout->addLayout(head);
    resultlist = named(new ResultList(page), "resultlist");
    resultlist->setFrameShape(QFrame::Box);
    resultlist->setFrameShadow(QFrame::Plain);
    resultlist->setUniformItemSizes(true);
    layout->addWidget(resultlist, 1);

    connectGuarded(resultaction, &QPushButton::clicked, page, [this] {
        if (!offer_.isEmpty())
            emit offerTaken(offer_);
    });
    // Qt's itemActivated comes with a double click, and with Enter on the list.
    connectGuarded(resultlist, &QListWidget::itemActivated, page,
                   [this](QListWidgetItem* item) { openResult(item); });
}

void ResultsPage::showResults(const QString& summary, const QList<ResultEntry>& entries) {
    resultline->setText(summary);
    // The editor's fixed-pitch font: code lines with tabs line up as they do in the editor.
    resultlist->setFont(designFont(QStringLiteral("Lucida Console"), 9));
    resultlist->clear();
    openedRow_ = -1;
    // Once for the whole list: a search can give thousands of entries.
    const QString within = QDir::toNativeSeparators(names::currentPath()) + QDir::separator();
    for (const ResultEntry& entry : entries) {
        auto* item = new QListWidgetItem(entryLine(entry, within), resultlist);
        item->setData(Qt::UserRole, QVariant::fromValue(entry));
        item->setForeground(entryColour(entry.kind));
    }
    if (!entries.isEmpty())
        resultlist->setCurrentRow(0);
}

void ResultsPage::openResult(QListWidgetItem* item) {
    if (!item)
        return;
    // F8 goes on from the entry opened last, and opens the current one first when it was not.
    openedRow_ = resultlist->row(item);
    const ResultEntry entry = entryOf(item);
    emit openRequested(entry.path, entry.line, entry.column);
}

void ResultsPage::openNext(int step) {
    const int count = resultlist->count();
    if (count == 0)
        return;
    int row = resultlist->currentRow();
    if (row < 0)
        row = step > 0 ? -1 : count;
    else if (step > 0 && openedRow_ != row)
        row -= step;
    for (int tried = 0; tried < count; ++tried) {
        row = ((row + step) % count + count) % count;
        QListWidgetItem* item = resultlist->item(row);
        if (entryOf(item).path.isEmpty())
            continue;
        resultlist->setCurrentRow(row);
        openResult(item);
        return;
    }
}

void ResultsPage::offerCompiler(const QString& name) {
    offer_ = name;
    resultaction->setText(QStringLiteral("Compile with %1").arg(name));
    resultaction->show();
}

void ResultsPage::withdrawOffer() {
    offer_.clear();
    resultaction->hide();
}

QString ResultsPage::offer() const {
    return offer_;
}

} // namespace tarven::pages
