#include "app/tform1.h"

// Not built yet.
void TForm1::qclistaClick(QObject*) {}
void TForm1::qclistaDblClick(QObject*) {}
void TForm1::Salva1Click(QObject*) {}
