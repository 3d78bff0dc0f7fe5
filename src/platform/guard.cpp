/*
 * Puts an error message before the user in a modal box.
 */
#include "platform/guard.h"

#include "platform/application.h"

#include <QMessageBox>

namespace tarven {

void showDefaultError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), withFullStop(message),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("defaultErrorBox"));
    // Runs a nested event loop until the box closes.
    box.exec();
}

} // namespace tarven
