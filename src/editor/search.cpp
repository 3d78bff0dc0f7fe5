#include "app/tform1.h"

// Not built yet.
void TForm1::comClick(QObject*) {}
void TForm1::comKeyPress(QObject*, QChar&) {}
void TForm1::findeditKeyPress(QObject*, QChar&) {}
void TForm1::numKeyPress(QObject*, QChar&) {}
void TForm1::uptextKeyPress(QObject*, QChar&) {}
