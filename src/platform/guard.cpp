#include "platform/guard.h"

#include <QApplication>
#include <QMessageBox>

namespace tarven {

void showDefaultError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), withFullStop(message),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("defaultErrorBox"));
    box.exec();
}

} // namespace tarven
