// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's size and place, kept between runs in the program's settings: a first run
// opens where the design puts it.
class QWidget;

namespace tarven::session {
class KeptSettings;
}

namespace tarven::app {

void restoreWindowPlace(QWidget& window, const session::KeptSettings& settings);
void keepWindowPlace(const QWidget& window, session::KeptSettings& settings);

} // namespace tarven::app
