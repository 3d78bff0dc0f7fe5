// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colouring's ranges as formats for the editor's one pass over its style bytes.
#include "editor/colour_ranges.h"
#include "platform/controls/format_run.h"

#include <vector>

namespace tarven::editor {

// The colouring's formats: the type words bold, the comments green; and resetColor's black.
std::vector<FormatRun> colouringRuns(const Colouring& colouring);
std::vector<FormatRun> resetRuns(int characterCount);

} // namespace tarven::editor
