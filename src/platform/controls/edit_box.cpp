// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/edit_box.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <algorithm>

namespace tarven {

QChar characterOf(const QKeyEvent* event) {
    // X11 keyboards give Delete the text DEL (0x7F), yet the key types nothing: it must not
    // count as a typed character (the editor's tab would be marked as typed into).
    if (event->key() == Qt::Key_Delete)
        return {};
    const QString text = event->text();
    if (!text.isEmpty())
        return text.front();
    // Some platforms give no text for Enter, Tab, Backspace and Escape: they still type one.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterKey;
    case Qt::Key_Tab:
        return QChar(9);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z)
        return QChar(event->key() - Qt::Key_A + 1);
    return {};
}

EditBox::EditBox(QWidget* parent) : EditBox(QString(), parent) {
}

EditBox::EditBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) {
        const qsizetype lineBreak = edited.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (lineBreak < 0)
            return;
        const int caret = std::min(cursorPosition(), static_cast<int>(lineBreak));
        setText(edited.left(lineBreak));
        setCursorPosition(caret);
    });
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    const QChar key = characterOf(event);
    if (!key.isNull())
        emit keyPressed(key);
    QLineEdit::keyPressEvent(event);
}

} // namespace tarven
