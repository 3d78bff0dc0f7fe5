// Syntax colouring of the code editor: type words bold, comments green, typed text blue.
#include "app/tform1.h"

#include "editor/colour_ranges.h"
#include "platform/controls/rich_edit.h"

namespace {

const QColor black(0, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 128, 0);

} // namespace

void TForm1::syntaxcolorClick(QObject*) {
    using namespace tarven;
    const QString text = qcedit->plainText();
    const editor::Colouring colouring = editor::colourRanges(text);
    std::vector<FormatRun> runs;
    runs.reserve(colouring.bold.size() + colouring.green.size());
    for (const editor::Span& span : colouring.bold)
        runs.push_back({span.start, span.length, true, QColor()});
    for (const editor::Span& span : colouring.green)
        runs.push_back({span.start, span.length, false, green});
    // All ranges in one batch, away from the layout: formatting occurrence by occurrence on the
    // visible editor costs a layout and a scroll each.
    qcedit->mergeFormats(runs);
    if (colouring.last) {
        const int start = qcedit->fromDocumentPosition(colouring.last->start);
        qcedit->setSelStart(start);
        qcedit->setSelLength(qcedit->fromDocumentPosition(colouring.last->end()) - start);
    }
    qcedit->setFocus();
}

void TForm1::resetColor() {
    qcedit->mergeFormats(
        {{0, static_cast<int>(qcedit->document()->characterCount()), false, black}});
    qcedit->setSelStart(0);
    qcedit->setSelLength(qcedit->textLength());
}

void TForm1::typingColour() {
    qcedit->setSelectionColor(blue);
}
