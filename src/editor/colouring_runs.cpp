// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/colouring_runs.h"

namespace tarven::editor {

namespace {
const QColor black(0, 0, 0);
const QColor green(0, 128, 0);
} // namespace

std::vector<FormatRun> colouringRuns(const Colouring& colouring) {
    std::vector<FormatRun> runs;
    runs.reserve(colouring.bold.size() + colouring.green.size());
    for (const Span& span : colouring.bold)
        runs.push_back({span.start, span.length, true, QColor()});
    for (const Span& span : colouring.green)
        runs.push_back({span.start, span.length, false, green});
    return runs;
}

std::vector<FormatRun> loadedTextRuns(const Colouring& colouring, int textSize) {
    std::vector<FormatRun> runs;
    for (const StyledSpan& span : styledSpans(colouring, textSize)) {
        if (span.bold || span.green)
            runs.push_back({span.start, span.length, span.bold, span.green ? green : QColor()});
    }
    return runs;
}

std::vector<FormatRun> resetRuns(int characterCount) {
    return {{0, characterCount, false, black}};
}

} // namespace tarven::editor
