// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/guard.h"

#include "platform/application.h"
#include "platform/file_names.h"

#include <QMessageBox>

namespace tarven {

void showDefaultError(QWidget* parent, const QString& message) {
    // A file name with bytes that are not UTF-8 reads as the file lists show it.
    QMessageBox box(QMessageBox::Critical, applicationTitle(), withFullStop(names::shown(message)),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("defaultErrorBox"));
    box.exec();
}

} // namespace tarven
