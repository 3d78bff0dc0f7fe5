#include "app/tform1.h"

// Not built yet.
void TForm1::buildIndex() {}
void TForm1::addIndexEntry(QString) {}
void TForm1::codeChange(QObject*) {}
