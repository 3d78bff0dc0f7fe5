#include "app/tform1.h"

// Not built yet.
void TForm1::syntaxcolorClick(QObject*) {}
void TForm1::resetColor() {}
