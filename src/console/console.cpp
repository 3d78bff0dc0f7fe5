#include "app/tform1.h"

// Not built yet.
void TForm1::cmdKeyPress(QObject*, QChar&) {}
void TForm1::runCommand(const QString&) {}
void TForm1::showHelp() {}
void TForm1::helpClick(QObject*) {}
