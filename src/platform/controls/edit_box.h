// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLineEdit>

namespace tarven {

// A one-line edit box that reports every key producing a character (Enter is '\r') before the
// box acts on it; the key is never swallowed. Like the Windows edit control it holds one line:
// pasted text stops at its first line break (otherwise a pasted break would reach a log line,
// a file name or a script line).
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EditBox(QWidget* parent = nullptr);
    explicit EditBox(const QString& text, QWidget* parent = nullptr);

signals:
    void keyPressed(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The first character a key event produces, or a null QChar for a key that produces none.
QChar characterOf(const QKeyEvent* event);

// The character of the Enter key, on which the one-line boxes act.
inline constexpr QChar enterKey(13);

} // namespace tarven
