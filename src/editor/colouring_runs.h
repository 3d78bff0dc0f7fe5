// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colouring's ranges as formats for the editor's one pass over its style bytes.
#include "editor/colour_ranges.h"
#include "platform/controls/format_run.h"
#include "platform/controls/scintilla_edit.h"

#include <vector>

namespace tarven::editor {

// The colouring's formats: the type words bold, the comments green; and resetColor's black.
std::vector<FormatRun> colouringRuns(const Colouring& colouring);
std::vector<FormatRun> resetRuns(int characterCount);
// The same picture over a text just loaded (every character plain, in the default colour that
// is the reset's black), as the style bytes of the text as the editor holds it (UTF-8, every
// line break CR LF): the type words bold, the comments green, a type word inside a comment
// both. bytes is the buffer to fill (its room is used; made on the caller's thread).
ScintillaEdit::Looks loadedTextLooks(const char* text, qsizetype size, const Colouring& colouring,
                                     std::vector<char> bytes = {});

} // namespace tarven::editor
