#include "app/tform1.h"

// Not built yet.
void TForm1::salvaxssClick(QObject*) {}
void TForm1::xxtfileboxDblClick(QObject*) {}
