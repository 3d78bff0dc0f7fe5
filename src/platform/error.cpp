// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error.h"

namespace tarven {

QString messageOf(const std::exception& error) {
    // Tested before what(), whose UTF-8 bytes a non-UTF-8 locale would misread.
    if (const auto* own = dynamic_cast<const TarvenError*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

QString currentErrorMessage() {
    try {
        throw;
    } catch (const std::exception& error) {
        return messageOf(error);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString withFullStop(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

} // namespace tarven
