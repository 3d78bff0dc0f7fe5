// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application.h"

#include <QCoreApplication>

#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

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

int finishProcess(int code) {
#ifdef Q_OS_WIN
    // TerminateProcess skips the C runtime's exit work, so output still buffered would be lost
    // without these flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
#endif
    return code;
}

} // namespace tarven
