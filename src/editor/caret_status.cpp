#include "app/tform1.h"

// Not built yet.
void TForm1::codexKeyDown(QObject*, int, Qt::KeyboardModifiers) {
    // First the typing colour, before the editor acts on the key; the caret status follows it.
    typingColour();
}
void TForm1::codexKeyPress(QObject*, QChar&) {}
void TForm1::codexMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers) {}
void TForm1::codexMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers) {}
