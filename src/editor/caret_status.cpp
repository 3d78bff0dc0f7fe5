#include "app/tform1.h"

// Not built yet.
void TForm1::codexKeyDown(QObject*, int, Qt::KeyboardModifiers) {}
void TForm1::codexKeyPress(QObject*, QChar&) {}
void TForm1::codexMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers) {}
void TForm1::codexMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers) {}
