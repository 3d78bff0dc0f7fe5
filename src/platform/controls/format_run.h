// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>

namespace tarven {

// A stretch of text to format (ScintillaEdit::mergeFormats). Positions and lengths here are in
// the control's plain text, where a line break is the single '\n'.
struct FormatRun {
    int start = 0;
    int length = 0;
    bool bold = false;
    QColor colour; // invalid: the default colour
};

} // namespace tarven
