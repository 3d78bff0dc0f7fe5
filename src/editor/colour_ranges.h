// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringView>
#include <optional>
#include <vector>

// The syntax colouring, computed on the plain text in one go. The result is what the colouring
// passes over the editor give, occurrence by occurrence: the five type words bold wherever they
// occur in any letter case (inside longer words too), "//" comments green through their line
// break, "/*" comments green through the next "*/", a missing end running to the end of the text.
namespace tarven::editor {

// Positions and lengths in the plain text, where a line break is the one character '\n'.
struct Span {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    friend bool operator==(const Span&, const Span&) = default;
};

struct Colouring {
    // In text order, disjoint, touching spans joined.
    std::vector<Span> bold;
    std::vector<Span> green;
    // The range the passes format last, which they leave selected: the last block comment, else
    // the last line comment, else the last occurrence of the last type word (in the order void,
    // string, float, vector, entity) that occurs at all. None for a text without any.
    std::optional<Span> last;
};

Colouring colourRanges(QStringView text);

// The text cut into consecutive stretches of one look each, covering it whole.
struct StyledSpan {
    int start = 0;
    int length = 0;
    bool bold = false;
    bool green = false;
    friend bool operator==(const StyledSpan&, const StyledSpan&) = default;
};
std::vector<StyledSpan> styledSpans(const Colouring& colouring, int textSize);

} // namespace tarven::editor
