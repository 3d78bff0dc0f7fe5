// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>

namespace tarven {

// The window design names Windows faces; this machine may lack them. The substitutions map
// each to the nearest free face (DejaVu, Liberation), so a design font always resolves.
void installFontSubstitutions();

// A font of the window design: face, size in points, bold or not.
enum class Weight { Normal, Bold };
QFont designFont(const QString& face, int points, Weight weight = Weight::Normal);

} // namespace tarven
