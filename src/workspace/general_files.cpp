#include "app/tform1.h"

// Not built yet.
void TForm1::listadoClick(QObject*) {}
void TForm1::salvamanClick(QObject*) {}
