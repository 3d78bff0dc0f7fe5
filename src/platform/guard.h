// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/error.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>

namespace tarven {

// Shows the application's default error box: the title ":: Tarven ::", an error icon, one OK
// button and the message with the full-stop rule.
void showDefaultError(QWidget* parent, const QString& message);

// Runs one handler; an error it does not catch ends here, in the default error box, so no
// exception ever crosses Qt's own frames and the window stays usable.
template <class F> void guarded(QWidget* owner, F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& error) {
        showDefaultError(owner, messageOf(error));
    } catch (...) {
        showDefaultError(owner, QStringLiteral("Unknown error"));
    }
}

// A slot may take fewer arguments than the signal gives, as with Qt's own connect. Both calls
// depend on the arguments' types, so the one not taken is never compiled (in a lambda, the
// call without arguments would not depend on them and clang rejects it when it cannot be made).
template <class Slot, class... Args> void invokeSlot(const Slot& slot, Args&... args) {
    if constexpr (std::is_invocable_v<const Slot&, Args&...>)
        std::invoke(slot, args...);
    else
        std::invoke(slot);
}

// Every event of the window is connected through this: the slot runs inside guarded().
template <class Sender, class Signal, class Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QWidget* owner, Slot slot) {
    return QObject::connect(sender, signal, owner, [owner, slot](auto&&... args) {
        guarded(owner, [&] { invokeSlot(slot, args...); });
    });
}

} // namespace tarven
