#include "platform/controls/rich_edit.h"

#include "platform/controls/edit_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tarven {

RichEdit::RichEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
}

void RichEdit::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());
    const QChar key = characterOf(event);
    if (!key.isNull())
        emit keyPressed(key);
    QPlainTextEdit::keyPressEvent(event);
}

void RichEdit::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void RichEdit::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

} // namespace tarven
