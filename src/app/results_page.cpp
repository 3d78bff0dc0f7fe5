// SPDX-License-Identifier: GPL-3.0-or-later
// The "&Results" page: places in the mod's files that an operation found (a compiler's
// messages, the hits of a search, the definitions of a name), one a line; a double click or
// Enter on one opens it in the editor.
#include "app/tform1.h"

#include "platform/file_names.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "platform/result_entry.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* openedRowProperty = "openedRow";

// within: the working directory followed by a separator. Paths inside it read as the compiler
// writes them.
QString entryLine(const tarven::ResultEntry& entry, const QString& within) {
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
    return tarven::names::shown(place) + QStringLiteral(": ") + entry.text;
}

QColor entryColour(tarven::ResultEntry::Kind kind) {
    switch (kind) {
    case tarven::ResultEntry::Kind::Error:
        return QColor(0xB0, 0, 0);
    case tarven::ResultEntry::Kind::Warning:
        return QColor(0x80, 0x60, 0);
    case tarven::ResultEntry::Kind::Info:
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

} // namespace

void TForm1::buildResultsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resultline = new QLabel(page);
    resultline->setObjectName(QStringLiteral("resultline"));
    resultline->setContentsMargins(4, 2, 4, 2);
    resultline->setTextFormat(Qt::PlainText);
    QFont bold = resultline->font();
    bold.setBold(true);
    resultline->setFont(bold);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(resultline, 1);
    resultaction = new QPushButton(page);
    resultaction->setObjectName(QStringLiteral("resultaction"));
    resultaction->hide();
    tarven::connectGuarded(resultaction, &QPushButton::clicked, this,
                           [this] { compileWithOffered(); });
    head->addWidget(resultaction);
    layout->addLayout(head);
    resultlist = new ResultList(page);
    resultlist->setObjectName(QStringLiteral("resultlist"));
    resultlist->setFrameShape(QFrame::Box);
    resultlist->setFrameShadow(QFrame::Plain);
    resultlist->setUniformItemSizes(true);
    layout->addWidget(resultlist, 1);
}

void TForm1::showResults(const QString& summary, const QList<tarven::ResultEntry>& entries,
                         bool show) {
    resultline->setText(summary);
    // The editor's fixed-pitch font: code lines with tabs line up as they do in the editor.
    resultlist->setFont(tarven::designFont(QStringLiteral("Lucida Console"), 9));
    resultlist->clear();
    resultlist->setProperty(openedRowProperty, -1);
    // Once for the whole list: a search can give thousands of entries.
    const QString within =
        QDir::toNativeSeparators(tarven::names::currentPath()) + QDir::separator();
    for (const tarven::ResultEntry& entry : entries) {
        auto* item = new QListWidgetItem(entryLine(entry, within), resultlist);
        item->setData(Qt::UserRole, QVariant::fromValue(entry));
        item->setForeground(entryColour(entry.kind));
    }
    if (!entries.isEmpty())
        resultlist->setCurrentRow(0);
    if (show)
        showManagerPage(PageResults);
}

void TForm1::openResult(QListWidgetItem* item) {
    if (!item)
        return;
    // F8 goes on from the entry opened last, and opens the current one first when it was not.
    resultlist->setProperty(openedRowProperty, resultlist->row(item));
    const auto entry = item->data(Qt::UserRole).value<tarven::ResultEntry>();
    openLocation(entry.path, entry.line, entry.column);
}
