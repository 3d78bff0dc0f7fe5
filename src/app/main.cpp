#include "app/tform1.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(":: Tarven ::"));
    tarven::installFontSubstitutions();

    TForm1 window;
    Form1 = &window;
    window.show();
    return QApplication::exec();
}
