// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/console_log.h"

#include "app/tform1.h"
#include "platform/controls/memo.h"
#include "platform/file_names.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace tarven {

void setUpConsoleLog(Memo& log) {
    log.setReadOnly(true);
    QPalette palette = log.palette();
    palette.setColor(QPalette::Base, QColor(128, 128, 128));
    palette.setColor(QPalette::Text, Qt::black);
    log.setPalette(palette);
    log.viewport()->setCursor(Qt::ArrowCursor);
    log.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log.setUndoRedoEnabled(false);
    // The block limit is the line cap itself: Qt drops the oldest block as a new one comes.
    log.setMaximumBlockCount(app::consoleLogCap);
    // The four start lines count towards the cap of 201, so 197 more one-line messages fit before
    // the oldest goes.
    log.setPlainText(app::consoleStartLines().join(u'\n'));
}

void appendLogLine(Memo& log, const QString& message) {
    log.appendPlainText(message);
    QTextCursor end(log.document());
    // Moving the caret to the new end also drops a selection made in the log.
    end.movePosition(QTextCursor::End);
    log.setTextCursor(end);
    log.ensureCursorVisible();
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
}

} // namespace tarven

void TForm1::addLog(const QString& message) {
    // A file name with bytes that are not UTF-8 reads as the file lists show it.
    tarven::appendLogLine(*log, tarven::names::shown(message));
}
