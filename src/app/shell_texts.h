// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// Texts of the application shell that need no widget.
namespace tarven::app {

// ":: T A R V E N :: - " followed by the working directory.
QString windowCaptionFor(const QString& directory);

// The four lines the console log holds at start.
QStringList consoleStartLines();

// The log keeps at most this many lines; each report beyond it removes the oldest.
constexpr int consoleLogCap = 201;

} // namespace tarven::app
