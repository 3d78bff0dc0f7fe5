// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QFrame>

class QLabel;
class QToolButton;

namespace tarven {

// The red that a failure's text is written in on a background of the given colour: the deep red
// on a light window, a light red on a dark one, where the deep red cannot be read.
QColor failureTextColour(const QColor& background);

// A bar that tells of a failure where the user is looking: the reason and what to do, in one
// or a few wrapped lines, with a button that closes it. Hidden until given a message. It lies
// over the lower edge of its parent, in no layout, so no control of the window moves when it
// shows; it follows the parent's size.
class MessageBar : public QFrame {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);

    // Shows the message, in place of the one shown before.
    void showMessage(const QString& text);
    // The message shown; empty while the bar is hidden.
    QString message() const;
    // Hides the bar (its close button does the same).
    void clearMessage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* text_ = nullptr;
    QToolButton* close_ = nullptr;
};

} // namespace tarven
