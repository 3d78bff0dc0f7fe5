// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/log_page.h"

#include "platform/controls/memo.h"
#include "platform/file_names.h"
#include "platform/fonts.h"

#include <QBoxLayout>
#include <QScrollBar>
#include <QTextCursor>

namespace tarven::pages {

LogPage::LogPage(QWidget* page, const QStringList& startLines, int cap) : QObject(page) {
    log = new Memo(page);
    log->setObjectName(QStringLiteral("log"));
    log->setReadOnly(true);
    QPalette palette = log->palette();
    palette.setColor(QPalette::Base, QColor(128, 128, 128));
    palette.setColor(QPalette::Text, Qt::black);
    log->setPalette(palette);
    log->viewport()->setCursor(Qt::ArrowCursor);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log->setUndoRedoEnabled(false);
    // The block limit is the line cap itself: Qt drops the oldest block as a new one comes.
    log->setMaximumBlockCount(cap);
    log->setPlainText(startLines.join(u'\n'));
}

void LogPage::addLine(const QString& message) {
    log->appendPlainText(names::shown(message));
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    log->setTextCursor(end);
    log->ensureCursorVisible();
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void LogPage::layOut(QBoxLayout* column, int stretch) {
    log->setFont(designFont(QStringLiteral("System"), 9, Weight::Bold));
    column->addWidget(log, stretch);
}

} // namespace tarven::pages
