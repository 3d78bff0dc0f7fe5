// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_place.h"

#include "session/kept_settings.h"

#include <QWidget>

namespace tarven::app {

void restoreWindowPlace(QWidget& window, const session::KeptSettings& settings) {
    const QByteArray kept = settings.windowPlace();
    // Qt moves a place kept on a screen that is gone onto one that is there.
    if (!kept.isEmpty())
        window.restoreGeometry(kept);
}

void keepWindowPlace(const QWidget& window, session::KeptSettings& settings) {
    settings.keepWindowPlace(window.saveGeometry());
}

} // namespace tarven::app
