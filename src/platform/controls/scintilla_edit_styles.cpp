// SPDX-License-Identifier: GPL-3.0-or-later
// The view's styles: one style byte for each colour and weight the text takes, kept across
// undo and redo, and the style typed text takes.
#include "platform/controls/scintilla_edit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <algorithm>
#include <array>
#include <climits>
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
    // one to three for any other character. One walk of the text finds the bytes of the runs'
    // ends, and one call writes the bytes that change.
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length == 0 || runs.empty())
        return;
    const auto* text =
        static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    // A run's stretch in plain positions, none when it changes nothing.
    const auto stretch = [](const FormatRun& run) -> std::optional<std::pair<int, int>> {
        if (run.length <= 0 || (!run.bold && !run.colour.isValid()))
            return std::nullopt;
        const int from = std::max(run.start, 0);
        const int to = int(std::clamp<qint64>(qint64(run.start) + run.length, from, INT_MAX));
        if (from == to)
            return std::nullopt;
        return std::pair{from, to};
    };
    // The runs' ends that matter, in plain positions, in order.
    std::vector<int> ends;
    ends.reserve(2 * runs.size());
    for (const FormatRun& run : runs) {
        if (const auto plain = stretch(run)) {
            ends.push_back(plain->first);
            ends.push_back(plain->second);
        }
    }
    if (ends.empty())
        return;
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    // The first byte of each end's character; ends past the text are its end.
    std::vector<long> endBytes(ends.size(), length);
    {
        std::size_t next = 0;
        int plain = 0;
        for (long at = 0; at < length && next < ends.size();) {
            while (next < ends.size() && ends[next] <= plain)
                endBytes[next++] = at;
            const HeldStep step = heldStep(text, at, length);
            // A character of two UTF-16 units has two plain positions, both at its first byte.
            if (step.positions == 2 && next < ends.size() && ends[next] == plain + 1)
                endBytes[next++] = at;
            at += step.bytes;
            plain += step.positions;
        }
    }
    const auto byteOf = [&](int plain) {
        return endBytes[std::size_t(std::lower_bound(ends.begin(), ends.end(), plain) -
                                    ends.begin())];
    };

    // The styles as they are: a text in the plain style since it was set is all style 0, and
    // needs no reading; any other is read in one copy (a character and its style byte each).
    std::vector<char> styles(static_cast<std::size_t>(length), 0);
    if (!stylesPlain_) {
        std::vector<char> styled(static_cast<std::size_t>(2 * length + 2));
        StyledRange range;
        range.chrg.cpMin = 0;
        range.chrg.cpMax = length;
        range.lpstrText = styled.data();
        SendScintilla(SCI_GETSTYLEDTEXT, 0UL, &range);
        for (long at = 0; at < length; ++at)
            styles[std::size_t(at)] = styled[std::size_t(2 * at + 1)];
    }
    // Each run's properties over the style of each byte it covers; a table for each kind of
    // change (the colouring has two, over tens of thousands of runs) maps an old style to the
    // new one. Bytes left as they were are not written again.
    struct Change {
        bool bold;
        QRgb colour;
        bool colours;
        std::array<int, 256> mapped;
    };
    std::vector<Change> changes;
    long changedFrom = length;
    long changedTo = 0;
    for (const FormatRun& run : runs) {
        const auto plain = stretch(run);
        if (!plain)
            continue;
        const long from = byteOf(plain->first);
        const long to = byteOf(plain->second);
        if (from >= to)
            continue;
        const QRgb colour = run.colour.isValid() ? run.colour.rgba() : 0;
        auto change = std::find_if(changes.begin(), changes.end(), [&](const Change& known) {
            return known.bold == run.bold && known.colours == run.colour.isValid() &&
                   known.colour == colour;
        });
        if (change == changes.end()) {
            changes.push_back({run.bold, colour, run.colour.isValid(), {}});
            change = changes.end() - 1;
            change->mapped.fill(-1);
        }
        std::array<int, 256>& mapped = change->mapped;
        for (long at = from; at < to; ++at) {
            const auto old = static_cast<std::uint8_t>(styles[std::size_t(at)]);
            if (mapped[old] < 0) {
                Style style = styles_[old];
                style.bold = style.bold || run.bold;
                if (run.colour.isValid())
                    style.colour = run.colour;
                mapped[old] = styleFor(style);
            }
            if (mapped[old] != old) {
                styles[std::size_t(at)] = char(mapped[old]);
                changedFrom = std::min(changedFrom, at);
                changedTo = std::max(changedTo, at + 1);
            }
        }
    }
    if (changedFrom < changedTo) {
        SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(changedFrom));
        SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(changedTo - changedFrom),
                      static_cast<const char*>(styles.data() + changedFrom));
    }
    typingSet_ = false;
}

bool ScintillaEdit::setLooks(const Looks& looks) {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (long(looks.bytes.size()) != length)
        return false;
    // Each look's style byte in this view; the bytes are those when they already are.
    std::array<char, 256> style{};
    bool same = true;
    for (std::size_t k = 0; k < looks.looks.size(); ++k) {
        const Looks::Look& look = looks.looks[k];
        style[k + 1] = char(styleFor(Style{look.colour, look.bold}));
        same = same && style[k + 1] == char(k + 1);
    }
    typingSet_ = false;
    if (length == 0)
        return true;
    SendScintilla(SCI_STARTSTYLING, 0L);
    if (same) {
        SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(length),
                      static_cast<const char*>(looks.bytes.data()));
        return true;
    }
    std::vector<char> bytes(looks.bytes.size());
    std::transform(looks.bytes.begin(), looks.bytes.end(), bytes.begin(),
                   [&style](char look) { return style[static_cast<std::uint8_t>(look)]; });
    SendScintilla(SCI_SETSTYLINGEX, std::uintptr_t(length), static_cast<const char*>(bytes.data()));
    return true;
}

bool ScintillaEdit::setLooksFrom(const std::function<Looks(const char*, qsizetype)>& make) {
    const QByteArrayView bytes = heldBytes();
    return setLooks(make(bytes.data(), bytes.size()));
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
