// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's size and place, kept between runs in the program's settings: a first run
// opens where the design puts it.
class QSettings;
class QWidget;

namespace tarven::app {

void restoreWindowPlace(QWidget& window, QSettings& settings);
void keepWindowPlace(const QWidget& window, QSettings& settings);

} // namespace tarven::app
