// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <stdexcept>

namespace tarven {

// The project's own error: an operation that fails throws it with a message a user can read.
class TarvenError : public std::runtime_error {
public:
    explicit TarvenError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// The message of any exception, for the default error box.
QString messageOf(const std::exception& error);

// The message of the exception being handled; only inside a catch block.
QString currentErrorMessage();

// The default error box adds a full stop when the message's last character codes above '.'.
QString withFullStop(const QString& message);

} // namespace tarven
