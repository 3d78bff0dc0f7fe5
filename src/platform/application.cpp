#include "platform/application.h"

#include <QCoreApplication>

namespace tarven {

QString applicationTitle() {
    return QStringLiteral(":: Tarven ::");
}

QString applicationName() {
    return QStringLiteral("tarven");
}

void setApplicationNames() {
    QCoreApplication::setApplicationName(applicationName());
    QCoreApplication::setOrganizationName(applicationName());
}

} // namespace tarven
