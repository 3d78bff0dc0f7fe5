#include "app/tform1.h"

#include "platform/controls/definition_box.h"
#include "platform/controls/rich_edit.h"

// Minimal text search, so that a pick from the definition box leads to its line until the
// search tools land (to be replaced by them): the first case-blind hit from the top.
void TForm1::comClick(QObject*) {
    const QString what = com->currentText();
    const int hit = qcedit->findText(what, 0, qcedit->textLength());
    if (hit >= 0) {
        qcedit->setFocus();
        qcedit->setSelStart(hit);
        qcedit->setSelLength(static_cast<int>(what.size()));
    }
    qcedit->setFocus();
}

// Not built yet.
void TForm1::comKeyPress(QObject*, QChar&) {}
void TForm1::findeditKeyPress(QObject*, QChar&) {}
void TForm1::numKeyPress(QObject*, QChar&) {}
void TForm1::uptextKeyPress(QObject*, QChar&) {}
