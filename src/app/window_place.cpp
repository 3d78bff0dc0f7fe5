// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_place.h"

#include <QSettings>
#include <QWidget>

namespace tarven::app {

namespace {

const QString placeKey = QStringLiteral("window/geometry");

} // namespace

void restoreWindowPlace(QWidget& window, QSettings& settings) {
    const QByteArray kept = settings.value(placeKey).toByteArray();
    // Qt moves a place kept on a screen that is gone onto one that is there.
    if (!kept.isEmpty())
        window.restoreGeometry(kept);
}

void keepWindowPlace(const QWidget& window, QSettings& settings) {
    settings.setValue(placeKey, window.saveGeometry());
}

} // namespace tarven::app
