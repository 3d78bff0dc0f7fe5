// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/message_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace tarven {

QColor failureTextColour(const QColor& background) {
    return background.lightness() >= 128 ? QColor(0xB0, 0, 0) : QColor(0xFF, 0x80, 0x80);
}

MessageBar::MessageBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("messagebar"));
    setFrameShape(QFrame::StyledPanel);
    // The light red of a failed line on the editor's marks, readable in a dark palette too.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 214, 214));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(colours);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("messagetext"));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("messageclose"));
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(QStringLiteral("Close this message"));
    layout->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QToolButton::clicked, this, &MessageBar::clearMessage);
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void MessageBar::showMessage(const QString& text) {
    text_->setText(text);
    place();
    show();
    raise();
}

void MessageBar::place() {
    QWidget* over = parentWidget();
    if (!over)
        return;
    const int height = heightForWidth(over->width());
    const int shown = std::min(height > 0 ? height : sizeHint().height(), over->height());
    setGeometry(0, over->height() - shown, over->width(), shown);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QFrame::eventFilter(watched, event);
}

QString MessageBar::message() const {
    return isHidden() ? QString() : text_->text();
}

void MessageBar::clearMessage() {
    text_->clear();
    hide();
}

} // namespace tarven
