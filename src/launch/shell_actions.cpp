#include "app/tform1.h"

// Not built yet.
void TForm1::commanderKeyPress(QObject*, QChar&) {}
void TForm1::openwithnotepad1Click(QObject*) {}
void TForm1::shellopen1Click(QObject*) {}
void TForm1::ExploreFolder1Click(QObject*) {}
