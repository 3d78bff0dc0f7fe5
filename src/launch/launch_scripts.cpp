#include "app/tform1.h"

// Not built yet.
void TForm1::Button6Click(QObject*) {}
void TForm1::writeQccBatch() {}
void TForm1::goClick(QObject*) {}
void TForm1::qccPageClick(QObject*) {}
