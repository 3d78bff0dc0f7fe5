// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/colouring_runs.h"

#include <algorithm>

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

ScintillaEdit::Looks loadedTextLooks(const char* text, qsizetype size, const Colouring& colouring,
                                     std::vector<char> bytes) {
    ScintillaEdit::Looks out;
    // Byte values: 1 bold, 2 green, 3 both, each the index of its look plus one.
    out.looks = {{true, QColor()}, {false, green}, {true, green}};
    bytes.assign(static_cast<std::size_t>(size), 0);
    out.bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(text);
    // The spans of one kind are in order and apart: one walk of the text from span to span,
    // the plain position (a line break one, a character outside the BMP two) and its byte.
    const auto mark = [&](const std::vector<Span>& spans, char bit) {
        qsizetype at = 0;
        int plain = 0;
        const auto advanceTo = [&](int target) {
            while (at < size && plain < target) {
                const ScintillaEdit::HeldStep step = ScintillaEdit::heldStep(data, at, size);
                at += step.bytes;
                plain += step.positions;
            }
            return std::min(at, size);
        };
        for (const Span& span : spans) {
            const qsizetype from = advanceTo(span.start);
            const qsizetype to = advanceTo(span.end());
            for (qsizetype i = from; i < to; ++i)
                out.bytes[std::size_t(i)] = char(out.bytes[std::size_t(i)] | bit);
        }
    };
    mark(colouring.bold, 1);
    mark(colouring.green, 2);
    return out;
}

std::vector<FormatRun> resetRuns(int characterCount) {
    return {{0, characterCount, false, black}};
}

} // namespace tarven::editor
