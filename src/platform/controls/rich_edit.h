#pragma once
#include <QPlainTextEdit>

namespace tarven {

// The code editor's control: plain text that shows stored character formats (bold, colour).
class RichEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

signals:
    // Before the editor acts on a key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // For every key that produces a character, control characters included.
    void keyPressed(QChar key);
    // After the editor has handled the button.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tarven
