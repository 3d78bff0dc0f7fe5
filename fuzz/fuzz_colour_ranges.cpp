// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring's ranges over any text: in order, disjoint, inside the text; the stretches
// cover it whole.
#include "fuzz_support.h"

#include "editor/colour_ranges.h"

using namespace tarven;

namespace {
// Since end starts at -1, the first span may begin at 0. After that a gap of at least one
// character is required: when a span's end() is 3, a next start of 3 fails and 4 passes.
void checkSpans(const std::vector<editor::Span>& spans, int size) {
    int end = -1;
    for (const editor::Span& s : spans) {
        fuzz::require(s.length > 0, "no empty span");
        fuzz::require(s.start > end, "spans in order, disjoint and not touching");
        fuzz::require(s.start >= 0 && s.end() <= size, "spans inside the text");
        end = s.end();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(fuzz::bytesOf(data, size));
    const int length = static_cast<int>(text.size());
    const editor::Colouring colouring = editor::colourRanges(text);
    checkSpans(colouring.bold, length);
    checkSpans(colouring.green, length);
    if (colouring.last)
        fuzz::require(colouring.last->start >= 0 && colouring.last->end() <= length,
                      "the last range inside the text");
    // The position where the next stretch must begin. An exact start with a positive length rules
    // out gaps and overlaps, and the sum checked after the loop rules out a short or long cover.
    // Empty text must give no stretch.
    int at = 0;
    for (const editor::StyledSpan& s : editor::styledSpans(colouring, length)) {
        fuzz::require(s.start == at && s.length > 0, "stretches follow each other");
        at += s.length;
    }
    fuzz::require(at == length, "stretches cover the text");
    return 0;
}
