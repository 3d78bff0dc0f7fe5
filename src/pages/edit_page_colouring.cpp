// SPDX-License-Identifier: GPL-3.0-or-later
// Syntax colouring of the "&Edit" page's editor: type words bold, comments green.
#include "pages/edit_page.h"

#include "editor/colour_ranges.h"
#include "editor/colouring_runs.h"
#include "platform/controls/scintilla_edit.h"

namespace tarven::pages {

void EditPage::syntaxcolorClick() {
    const QString text = qcedit->plainText();
    const editor::Colouring colouring = editor::colourRanges(text);
    const std::vector<FormatRun> runs = editor::colouringRuns(colouring);
    // All ranges in one batch, away from the layout: formatting occurrence by occurrence on the
    // visible editor costs a layout and a scroll each.
    qcedit->mergeFormats(runs);
    if (colouring.last) {
        const int start = qcedit->fromPlainPosition(colouring.last->start);
        qcedit->setSelStart(start);
        qcedit->setSelLength(qcedit->fromPlainPosition(colouring.last->end()) - start);
    }
    qcedit->setFocus();
}

void EditPage::colourLoadedText(const ScintillaEdit::Looks* madeAhead,
                                std::optional<editor::Span> lastMadeAhead) {
    // A text just loaded is all plain, in the default colour: when that is the reset's own
    // colour the reset changes nothing on screen, and the colouring's picture is its runs
    // over the plain style, every style byte written in one pass.
    const FormatRun reset = editor::resetRuns(1).front();
    if (!qcedit->stylesPlain() || reset.bold || reset.colour != qcedit->defaultColor()) {
        resetColor();
        syntaxcolorClick();
        return;
    }
    std::optional<editor::Span> last;
    if (madeAhead && qcedit->setLooks(*madeAhead)) {
        last = lastMadeAhead;
    } else {
        const QString text = qcedit->plainText();
        const editor::Colouring colouring = editor::colourRanges(text);
        qcedit->setLooksFrom([&colouring](const char* bytes, qsizetype size) {
            return editor::loadedTextLooks(bytes, size, colouring);
        });
        last = colouring.last;
    }
    // The selection the reset and the colouring leave: the colouring's last range, else the
    // whole text.
    if (last) {
        const int start = qcedit->fromPlainPosition(last->start);
        qcedit->setSelStart(start);
        qcedit->setSelLength(qcedit->fromPlainPosition(last->end()) - start);
    } else {
        qcedit->setSelStart(0);
        qcedit->setSelLength(qcedit->textLength());
    }
    qcedit->setFocus();
}

void EditPage::resetColor() {
    const std::vector<FormatRun> runs = editor::resetRuns(qcedit->textLength() + 1);
    // A text just loaded is all plain, in the default colour: when that is the reset's own
    // colour the pass changes nothing on screen, and it cost a walk of every character.
    if (!qcedit->stylesPlain() || runs.front().bold ||
        runs.front().colour != qcedit->defaultColor())
        qcedit->mergeFormats(runs);
    qcedit->setSelStart(0);
    qcedit->setSelLength(qcedit->textLength());
}

} // namespace tarven::pages
