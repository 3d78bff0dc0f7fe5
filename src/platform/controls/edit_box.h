#pragma once
#include <QLineEdit>

namespace tarven {

// A one-line edit box that reports every key producing a character (Enter is '\r') before the
// box acts on it; the key is never swallowed.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void keyPressed(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The first character a key event produces, or a null QChar for a key that produces none.
QChar characterOf(const QKeyEvent* event);

} // namespace tarven
