// SPDX-License-Identifier: GPL-3.0-or-later
// The view's styles: one style byte for each colour and weight the text takes, kept across
// undo and redo, and the style typed text takes.
#include "platform/controls/scintilla_edit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <algorithm>
#include <cstdint>

namespace tarven {

namespace {

using Base = QsciScintillaBase;

// Scintilla keeps styles 32-39 for itself (the default style, line numbers, braces, ...).
constexpr int firstReserved = Base::STYLE_DEFAULT;
constexpr int lastReserved = Base::STYLE_LASTPREDEFINED;

// Scintilla.h's Sci_TextRange, whose header cannot be included beside QScintilla's (its
// macros are the names of QsciScintillaBase's constants).
struct StyledRange {
    struct {
        long cpMin;
        long cpMax;
    } chrg;
    char* lpstrText;
};
} // namespace

// ---- Changes of the text ----

void ScintillaEdit::textModified(int position, int modificationType, int length) {
    const bool inserted = (modificationType & SC_MOD_INSERTTEXT) != 0;
    const bool deleting = (modificationType & SC_MOD_BEFOREDELETE) != 0;
    const bool deleted = (modificationType & SC_MOD_DELETETEXT) != 0;
    if ((modificationType & SC_MOD_CHANGESTYLE) != 0)
        stylesPlain_ = false;
    if (!inserted && !deleting && !deleted)
        return;
    plain_.reset();
    const bool undoing = (modificationType & SC_PERFORMED_UNDO) != 0;
    const bool redoing = (modificationType & SC_PERFORMED_REDO) != 0;
    const long from = position;
    const long to = from + length;
    if (deleting) {
        removedPositions_ = positionOfByte(to) - positionOfByte(from);
        // A view that refuses edits makes no undo step of its own; a load is none.
        if (!loading_ && !refuses_ && length > 0) {
            TakenStyles taken{from, std::vector<char>(static_cast<std::size_t>(length))};
            for (long at = from; at < to; ++at)
                taken.styles[std::size_t(at - from)] =
                    char(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
            if (undoing) {
                redoStyles_.push_back(std::move(taken));
            } else {
                if (!redoing)
                    redoStyles_.clear();
                undoStyles_.push_back(std::move(taken));
            }
        }
        return;
    }
    textSinceFile_ = true;
    shown_.reset();
    if (deleted) {
        emit documentContentsChange(positionOfByte(from), removedPositions_, 0);
        removedPositions_ = 0;
        return;
    }
    if (!loading_ && !refuses_) {
        if (undoing || redoing) {
            // The text put back takes the styles it was taken away with.
            std::vector<TakenStyles>& stack = undoing ? undoStyles_ : redoStyles_;
            if (!stack.empty() && stack.back().position == from &&
                long(stack.back().styles.size()) == length) {
                SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(from));
                SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(length),
                              static_cast<const char*>(stack.back().styles.data()));
                stack.pop_back();
            } else {
                // Out of step with the undo history (it cannot be after the steps above): no
                // style is better than a wrong one.
                forgetUndoStyles();
            }
        } else {
            redoStyles_.clear();
            if (inserted_)
                inserted_ = {std::min(inserted_->first, from), std::max(inserted_->second, to)};
            else
                inserted_ = {from, to};
        }
    }
    emit documentContentsChange(positionOfByte(from), 0, positionOfByte(to) - positionOfByte(from));
}

void ScintillaEdit::forgetUndoStyles() {
    undoStyles_.clear();
    redoStyles_.clear();
    restyles_.clear();
}

void ScintillaEdit::restyleStep(int token, bool undo) {
    const auto found = restyles_.find(token);
    if (found == restyles_.end())
        return;
    const Restyle& step = found->second;
    const std::vector<char>& styles = undo ? step.before : step.after;
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(step.position));
    SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(styles.size()),
                  static_cast<const char*>(styles.data()));
}

// ---- Styles ----

void ScintillaEdit::defineStyle(std::uint8_t id) {
    const Style& style = styles_[id];
    const QFont face = font();
    const auto at = static_cast<unsigned long>(id);
    SendScintilla(SCI_STYLESETFONT, std::uintptr_t(id), face.family().toUtf8().constData());
    SendScintilla(
        SCI_STYLESETSIZEFRACTIONAL, at,
        static_cast<long>(std::lround(face.pointSizeF() * double(SC_FONT_SIZE_MULTIPLIER))));
    SendScintilla(SCI_STYLESETBOLD, at, style.bold ? 1L : 0L);
    SendScintilla(SCI_STYLESETFORE, at, style.colour.isValid() ? style.colour : defaultColour_);
    SendScintilla(SCI_STYLESETBACK, at, palette().color(QPalette::Base));
    if (id == 0) {
        // The default style paints what no character covers, and the caret.
        SendScintilla(SCI_STYLESETFONT, std::uintptr_t(STYLE_DEFAULT),
                      face.family().toUtf8().constData());
        SendScintilla(
            SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(STYLE_DEFAULT),
            static_cast<long>(std::lround(face.pointSizeF() * double(SC_FONT_SIZE_MULTIPLIER))));
        SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT),
                      palette().color(QPalette::Base));
        SendScintilla(SCI_SETCARETFORE, defaultColour_);
        if (isVisible())
            measureTabStops();
    }
}

void ScintillaEdit::measureTabStops() {
    // Tab stops every 80 pixels, as a rich edit's (Qt's default tab stop distance): Scintilla
    // counts them in widths of a blank. Measured once a font is shown: a blank measured in
    // every font a hidden view is given loads font engines the window never draws with.
    const QFont face = font();
    if (tabStopsFont_ == face)
        return;
    tabStopsFont_ = face;
    const qreal blank = QFontMetricsF(face).horizontalAdvance(QLatin1Char(' '));
    tabWidth_ = std::max(1L, std::lround(80.0 / blank));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth_));
}

std::uint8_t ScintillaEdit::styleFor(const Style& style) {
    for (int id = 0; id < int(styles_.size()); ++id) {
        if (id >= firstReserved && id <= lastReserved)
            continue;
        if (styles_[std::size_t(id)] == style)
            return std::uint8_t(id);
    }
    for (int id = 1; id < int(styles_.size()); ++id) {
        if (id >= firstReserved && id <= lastReserved)
            continue;
        Style& free = styles_[std::size_t(id)];
        // A style is free until it is given a colour or weight: only style 0 is plain.
        if (!free.colour.isValid() && !free.bold) {
            free = style;
            defineStyle(std::uint8_t(id));
            return std::uint8_t(id);
        }
    }
    // More than 247 kinds of character: the picture has a few; the last stands in.
    return 255;
}

void ScintillaEdit::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        for (int id = 0; id < int(styles_.size()); ++id) {
            if (id == 0 || styles_[std::size_t(id)].colour.isValid() ||
                styles_[std::size_t(id)].bold)
                defineStyle(std::uint8_t(id));
        }
    }
}

// ---- Formats ----

void ScintillaEdit::setSelectionColor(const QColor& colour) {
    restyleSelection([&colour](Style& style) { style.colour = colour; });
}

void ScintillaEdit::setSelectionBold() {
    restyleSelection([](Style& style) { style.bold = true; });
}

void ScintillaEdit::restyleSelection(const std::function<void(Style&)>& change) {
    const long from = SendScintilla(SCI_GETSELECTIONSTART);
    const long to = SendScintilla(SCI_GETSELECTIONEND);
    if (from == to) {
        Style style = styles_[caretStyle()];
        change(style);
        typing_ = styleFor(style);
        typingSet_ = true;
        return;
    }
    std::vector<char> before(static_cast<std::size_t>(to - from));
    std::vector<char> bytes(before.size());
    for (long at = from; at < to; ++at) {
        const auto old =
            std::uint8_t(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
        Style style = styles_[old];
        change(style);
        before[std::size_t(at - from)] = char(old);
        bytes[std::size_t(at - from)] = char(styleFor(style));
    }
    // The same style again (a held key over a blue selection) is no change and no undo step.
    if (bytes == before)
        return;
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(from));
    SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(bytes.size()),
                  static_cast<const char*>(bytes.data()));
    // An undo step of its own, as a rich edit's change of format is: undo gives the selection
    // its styles back.
    if (!refuses_ && !loading_ && SendScintilla(SCI_GETUNDOCOLLECTION) != 0) {
        const int token = ++lastRestyle_;
        restyles_.emplace(token, Restyle{from, std::move(before), std::move(bytes)});
        SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(token), 0L);
    }
}

void ScintillaEdit::setDefaultColor(const QColor& colour) {
    defaultColour_ = colour;
    for (int id = 0; id < int(styles_.size()); ++id) {
        const Style& style = styles_[std::size_t(id)];
        if (id == 0 || (!style.colour.isValid() && style.bold))
            defineStyle(std::uint8_t(id));
    }
}

bool ScintillaEdit::stylesPlain() const {
    return stylesPlain_;
}

QColor ScintillaEdit::defaultColor() const {
    return defaultColour_;
}

void ScintillaEdit::mergeFormats(const std::vector<FormatRun>& runs) {
    // The runs count a line break as one character; the document holds two bytes for it and
    // one to three for any other character. One walk of the text maps the runs' styles onto
    // the bytes, and one call writes them.
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length == 0 || runs.empty())
        return;
    const auto* text =
        static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    // Each plain position's first byte.
    std::vector<int> firstByte;
    firstByte.reserve(static_cast<std::size_t>(length) + 1);
    for (long at = 0; at < length;) {
        firstByte.push_back(int(at));
        const unsigned char c = text[at];
        if (c == '\r' && at + 1 < length && text[at + 1] == '\n')
            at += 2; // NOLINT(bugprone-branch-clone): CR LF, two bytes as a two-byte character
        else if (c < 0x80)
            at += 1;
        else if (c >= 0xF0) {
            // Two UTF-16 units, two plain positions, as QString counts them.
            firstByte.push_back(int(at));
            at += 4;
        } else if (c >= 0xE0)
            at += 3;
        else
            at += 2;
    }
    const int plainLength = int(firstByte.size());
    firstByte.push_back(int(length));

    std::vector<char> styles(static_cast<std::size_t>(length));
    {
        // The styles as they are, read in one copy (a character and its style byte each).
        std::vector<char> styled(static_cast<std::size_t>(2 * length + 2));
        StyledRange range;
        range.chrg.cpMin = 0;
        range.chrg.cpMax = length;
        range.lpstrText = styled.data();
        SendScintilla(SCI_GETSTYLEDTEXT, 0UL, &range);
        for (long at = 0; at < length; ++at)
            styles[std::size_t(at)] = styled[std::size_t(2 * at + 1)];
    }
    // Each run's properties over the style of each character it covers; a cache maps an old
    // style and the run's change to the new one.
    for (const FormatRun& run : runs) {
        const int from = std::clamp(run.start, 0, plainLength);
        const int to = std::clamp(run.start + run.length, from, plainLength);
        if (from == to || (!run.bold && !run.colour.isValid()))
            continue;
        std::array<int, 256> mapped;
        mapped.fill(-1);
        for (int at = firstByte[std::size_t(from)]; at < firstByte[std::size_t(to)]; ++at) {
            const auto old = static_cast<std::uint8_t>(styles[std::size_t(at)]);
            if (mapped[old] < 0) {
                Style style = styles_[old];
                style.bold = style.bold || run.bold;
                if (run.colour.isValid())
                    style.colour = run.colour;
                mapped[old] = styleFor(style);
            }
            styles[std::size_t(at)] = char(mapped[old]);
        }
    }
    SendScintilla(SCI_STARTSTYLING, 0L);
    SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(length),
                  static_cast<const char*>(styles.data()));
    typingSet_ = false;
}

QColor ScintillaEdit::colourAt(int pos) const {
    return styles_[std::uint8_t(SendScintilla(SCI_GETSTYLEAT,
                                              static_cast<unsigned long>(bytePosition(pos))))]
        .colour;
}

bool ScintillaEdit::boldAt(int pos) const {
    return styles_[std::uint8_t(SendScintilla(SCI_GETSTYLEAT,
                                              static_cast<unsigned long>(bytePosition(pos))))]
        .bold;
}

std::uint8_t ScintillaEdit::caretStyle() const {
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (typingSet_ || caret == 0)
        return typing_;
    return std::uint8_t(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(caret - 1)));
}

void ScintillaEdit::takeSelectionStyle() {
    const long from = SendScintilla(SCI_GETSELECTIONSTART);
    if (typingSet_ || from == SendScintilla(SCI_GETSELECTIONEND))
        return;
    // Text typed over a selection takes the look of its first character, as in a rich edit.
    typing_ = std::uint8_t(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(from)));
    typingSet_ = true;
}

void ScintillaEdit::styleInserted() {
    if (!inserted_)
        return;
    const auto [from, to] = *inserted_;
    inserted_.reset();
    if (to <= from)
        return;
    const std::uint8_t style =
        typingSet_ || from == 0
            ? typing_
            : std::uint8_t(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(from - 1)));
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(from));
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(to - from), long(style));
    typing_ = style;
    typingSet_ = true;
}

} // namespace tarven
