#include "app/tform1.h"

#include "platform/controls/rich_edit.h"

// Not built yet.
void TForm1::syntaxcolorClick(QObject*) {}
void TForm1::resetColor() {}

void TForm1::typingColour() {
    qcedit->setSelectionColor(QColor(0, 0, 255));
}
