#include "app/tform1.h"

// Not built yet.
void TForm1::create_newClick(QObject*) {}
void TForm1::donewqcClick(QObject*) {}
void TForm1::deletemeClick(QObject*) {}
void TForm1::refreshLists() {}
