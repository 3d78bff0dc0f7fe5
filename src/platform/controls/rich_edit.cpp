// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/rich_edit.h"

#include "platform/controls/edit_box.h"
#include "platform/controls/plain_text.h"
#include "platform/file_names.h"
#include "platform/text/text_file.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <deque>

namespace tarven {

namespace {

// A separator counts too: the document keeps its line breaks as paragraph separators, which
// a text without line breaks must never match.
bool holdsLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n') ||
           text.contains(QChar::ParagraphSeparator) || text.contains(QChar::LineSeparator);
}

QTextCharFormat boldStyle() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

QTextCharFormat formatOf(const FormatRun& run) {
    QTextCharFormat format = run.bold ? boldStyle() : QTextCharFormat();
    if (run.colour.isValid())
        format.setForeground(run.colour);
    return format;
}

// Lines longer than this wrap anywhere in a wrapping control.
constexpr qsizetype longLine = 4096;

int clampInt(qint64 value, int low, int high) {
    return static_cast<int>(std::clamp<qint64>(value, low, high));
}

} // namespace

RichEdit::RichEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    watchDocument();
}

void RichEdit::watchDocument() {
    disconnect(documentWatch_);
    documentWatch_ = connect(document(), &QTextDocument::contentsChange, this,
                             [this](int from, int removed, int added) {
                                 coloured_.reset();
                                 shown_.reset();
                                 // The batches change formats, never the text.
                                 if (!inBatch_) {
                                     uniform_.reset();
                                     textSinceFile_ = true;
                                 }
                                 emit documentContentsChange(from, removed, added);
                             });
}

// ---- Position mapping ----

int RichEdit::fromDocumentPosition(int documentPos) const {
    const QTextDocument* doc = document();
    documentPos = std::clamp(documentPos, 0, doc->characterCount() - 1);
    // Every line break before the position adds one character: the block number.
    return documentPos + doc->findBlock(documentPos).blockNumber();
}

int RichEdit::toDocumentPosition(int pos) const {
    const QTextDocument* doc = document();
    if (pos <= 0)
        return 0;
    if (pos >= textLength())
        return doc->characterCount() - 1;
    // The last line that starts at or before pos; a line's start is its block position plus
    // its number. Binary search over block numbers: O(log² n), no walk of the text.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= pos)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = pos - (block.position() + low);
    // Between carriage return and line feed: the end of the line.
    return block.position() + std::min(offset, block.length() - 1);
}

// ---- Selection ----

int RichEdit::SelStart() const {
    return fromDocumentPosition(textCursor().selectionStart());
}

void RichEdit::setSelStart(int pos) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(toDocumentPosition(pos));
    setTextCursor(cursor);
}

int RichEdit::SelLength() const {
    const QTextCursor cursor = textCursor();
    return fromDocumentPosition(cursor.selectionEnd()) -
           fromDocumentPosition(cursor.selectionStart());
}

void RichEdit::setSelLength(int length) {
    const int start = SelStart();
    const int end = clampInt(qint64(start) + std::max(length, 0), start, textLength());
    QTextCursor cursor = textCursor();
    cursor.setPosition(toDocumentPosition(start));
    cursor.setPosition(toDocumentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString RichEdit::SelText() const {
    QString text = text::separatorsToLineBreaks(textCursor().selectedText());
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

void RichEdit::setSelText(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(text::normalizeLineBreaks(text));
    setTextCursor(cursor);
}

// ---- Text and lines ----

int RichEdit::textLength() const {
    const QTextDocument* doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int RichEdit::lineCount() const {
    const QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

QString RichEdit::lineText(int line) const {
    if (line < 0)
        return {};
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.text() : QString();
}

int RichEdit::lineOfPosition(int pos) const {
    return document()->findBlock(toDocumentPosition(pos)).blockNumber();
}

int RichEdit::positionOfLine(int line) const {
    if (line <= 0)
        return 0;
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() + line : textLength();
}

QString RichEdit::plainText() const {
    // Raw, so that U+00A0 stays what it is.
    return plainTextOf(*this);
}

QString RichEdit::crlfText() const {
    return plainText().replace(u'\n', QStringLiteral("\r\n"));
}

void RichEdit::setText(const QString& text) {
    // setPlainText gives the new text the caret's format: the default colour and nothing
    // else, so that a blue caret does not paint a whole new file blue.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // With a selection the format would go to the selected text instead.
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    QTextCharFormat plain;
    plain.setForeground(defaultColor());
    setCurrentCharFormat(plain);
    const QString lines = text::normalizeLineBreaks(text);
    if (lineWrapMode() == NoWrap) {
        setPlainText(lines);
        uniform_ = plain;
        return;
    }
    // Wrapping at word boundaries costs a scan to the end of the word for every screen line,
    // so a long line without blanks (a binary file) would take minutes to show: such a text
    // wraps anywhere. A change of the mode lays out the text the document holds at that
    // moment, so the cheap mode is set while the long line is in it.
    if (text::longestLine(lines) > longLine) {
        setWordWrapMode(QTextOption::WrapAnywhere);
        setPlainText(lines);
    } else {
        setPlainText(lines);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    uniform_ = plain;
}

// ---- Search ----

int RichEdit::findText(const QString& what, int start, int length) const {
    if (what.isEmpty() || length <= 0)
        return -1;
    start = std::max(start, 0);
    const qint64 end = std::min<qint64>(qint64(start) + length, textLength());
    if (start + what.size() > end)
        return -1;
    if (holdsLineBreak(what)) {
        const QString range = crlfText().mid(start, static_cast<qsizetype>(end - start));
        const qsizetype hit = range.indexOf(what, 0, Qt::CaseInsensitive);
        return hit < 0 ? -1 : start + static_cast<int>(hit);
    }
    // Without line breaks a match lies within one line, so the document's raw text (a line
    // break one separator there) holds the same matches. It is read in one piece and searched
    // once: reading it line by line cost an allocation a line, and a cursor's selected text
    // is put together block by block.
    const int documentStart = toDocumentPosition(start);
    const int documentEnd = toDocumentPosition(static_cast<int>(end));
    const QString raw = document()->toRawText();
    const qsizetype hit = QStringView(raw)
                              .mid(documentStart, documentEnd - documentStart)
                              .indexOf(what, 0, Qt::CaseInsensitive);
    if (hit < 0)
        return -1;
    const qint64 at = fromDocumentPosition(documentStart + static_cast<int>(hit));
    return at + what.size() <= end ? static_cast<int>(at) : -1;
}

// ---- Formats ----

void RichEdit::setSelectionColor(const QColor& colour) {
    const QTextCursor cursor = textCursor();
    // The typing colour comes on every key going down: a modifier or a held key over a large
    // selection would merge the whole selection again each time, for nothing but one more undo
    // step that changes nothing.
    if (cursor.hasSelection() && coloured_ && coloured_->anchor == cursor.anchor() &&
        coloured_->position == cursor.position() && coloured_->colour == colour)
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    mergeCurrentCharFormat(format);
    if (cursor.hasSelection())
        coloured_ = ColouredSelection{cursor.anchor(), cursor.position(), colour};
}

void RichEdit::setSelectionBold() {
    mergeCurrentCharFormat(boldStyle());
}

void RichEdit::setDefaultColor(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

QColor RichEdit::defaultColor() const {
    return palette().color(QPalette::Text);
}

namespace {

// The format of a stretch that runs cover, over a base format: bold when any of them is bold,
// in the colour of the last of them that has one. Built once per kind of stretch (a few), not
// once a stretch (thousands), and compared with the base once per kind too.
class StretchFormats {
public:
    explicit StretchFormats(const QTextCharFormat& base) : base_(base) {}
    // Null when the stretch keeps the base format.
    const QTextCharFormat* of(const std::vector<std::size_t>& open,
                              const std::vector<FormatRun>& runs) {
        bool bold = false;
        QColor colour;
        for (const std::size_t r : open) {
            bold = bold || runs[r].bold;
            if (runs[r].colour.isValid())
                colour = runs[r].colour;
        }
        for (const Kind& kind : kinds_)
            if (kind.bold == bold && kind.colour == colour)
                return kind.same ? nullptr : &kind.format;
        QTextCharFormat format = base_;
        for (const std::size_t r : open)
            format.merge(formatOf(runs[r]));
        kinds_.push_back({bold, colour, format, format == base_});
        return kinds_.back().same ? nullptr : &kinds_.back().format;
    }

private:
    struct Kind {
        bool bold;
        QColor colour;
        QTextCharFormat format;
        bool same;
    };
    QTextCharFormat base_;
    // A deque: the formats handed out stay where they are while more kinds are added.
    std::deque<Kind> kinds_;
};

// Runs on a text whose every character has the format *uniform: each stretch gets its final
// format set whole, with no merge fragment by fragment, and stretches that keep the format are
// not touched. Returns false when the text is no longer of one format afterwards.
bool mergeIntoUniform(QTextCursor& cursor, std::optional<QTextCharFormat>& uniform,
                      const std::vector<FormatRun>& runs, int size) {
    StretchFormats formats(*uniform);
    struct Edge {
        int at;
        bool opens;
        std::size_t run;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const int start = std::clamp(runs[r].start, 0, size);
        const int end = std::clamp(runs[r].start + runs[r].length, start, size);
        if (end > start) {
            edges.push_back({start, true, r});
            edges.push_back({end, false, r});
        }
    }
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& a, const Edge& b) { return a.at < b.at; });
    // The stretches between consecutive edges that get a format other than the base, in order.
    struct Stretch {
        int from;
        int to;
        const QTextCharFormat* format;
    };
    std::vector<Stretch> stretches;
    // The runs covering the stretch from one edge to the next, in the order given.
    std::vector<std::size_t> open;
    for (std::size_t e = 0; e < edges.size();) {
        const int from = edges[e].at;
        for (; e < edges.size() && edges[e].at == from; ++e) {
            if (edges[e].opens)
                open.insert(std::upper_bound(open.begin(), open.end(), edges[e].run), edges[e].run);
            else
                open.erase(std::find(open.begin(), open.end(), edges[e].run));
        }
        if (open.empty() || e == edges.size())
            continue;
        if (const QTextCharFormat* format = formats.of(open, runs))
            stretches.push_back({from, edges[e].at, format});
    }
    // Each format change costs Qt two fragment splits, whatever its length. Where stretches of
    // one format touch with others between them (a type word inside a comment: green, green and
    // bold, green), one change over all of them and one for each stretch between gives every
    // character the same format with fewer changes.
    int changed = 0;
    bool changedWhole = false;
    const auto change = [&](int from, int to, const QTextCharFormat& format) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
        ++changed;
        changedWhole = from == 0 && to == size;
        if (changedWhole)
            uniform = format;
    };
    for (std::size_t i = 0; i < stretches.size();) {
        const QTextCharFormat* under = stretches[i].format;
        std::size_t last = i;
        for (std::size_t k = i + 1;
             k < stretches.size() && stretches[k].from == stretches[k - 1].to; ++k) {
            if (stretches[k].format == under)
                last = k;
        }
        change(stretches[i].from, stretches[last].to, *under);
        for (std::size_t k = i + 1; k <= last; ++k) {
            if (stretches[k].format == under)
                continue;
            // Stretches of one format side by side take one change.
            std::size_t end = k;
            while (end < last && stretches[end + 1].format == stretches[k].format)
                ++end;
            change(stretches[k].from, stretches[end].to, *stretches[k].format);
            k = end;
        }
        i = last + 1;
    }
    return changed == 0 || (changed == 1 && changedWhole);
}

// RichEdit::mergeFormats on the control's document.
void mergeRuns(QTextDocument* doc, std::optional<QTextCharFormat>& uniform,
               const std::vector<FormatRun>& runs) {
    const int size = doc->characterCount() - 1;
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    // One edit block: the layout hears of the change once, not once a run.
    cursor.beginEditBlock();
    if (uniform) {
        if (!mergeIntoUniform(cursor, uniform, runs, size))
            uniform.reset();
    } else {
        for (const FormatRun& run : runs) {
            const int start = std::clamp(run.start, 0, size);
            const int end = std::clamp(run.start + run.length, start, size);
            if (end == start)
                continue;
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(formatOf(run));
        }
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

} // namespace

void RichEdit::mergeFormats(const std::vector<FormatRun>& runs) {
    const QScopedValueRollback<bool> batch(inBatch_, true);
    mergeRuns(document(), uniform_, runs);
}

// ---- Files ----

text::LoadedFile RichEdit::loadFromFile(const QString& path) {
    // The same file again, unchanged on disk, into a document nothing has changed since (the
    // click and the change event of one click, a double click's second press) would make the
    // very same document: only what setText does besides building it is done again.
    if (shown_ && shown_->path == path && !text::changedOnDisk(shown_->stamp, path)) {
        QTextCursor start(document());
        setTextCursor(start);
        QTextCharFormat plain;
        plain.setForeground(defaultColor());
        setCurrentCharFormat(plain);
        file_.remember(*shown_);
        textSinceFile_ = false;
        text::LoadedFile loaded;
        loaded.lineBreak = shown_->lineBreak;
        loaded.stamp = shown_->stamp;
        loaded.safetyCopies = text::safetyCopiesOf(path);
        return loaded;
    }
    text::FileTie read;
    text::LoadedFile loaded = read.load(path);
    setText(loaded.text);
    file_ = read;
    textSinceFile_ = false;
    shown_ = file_.version();
    loaded.text.clear();
    return loaded;
}

void RichEdit::saveToFile(const QString& path) {
    file_.save(path, plainText());
    textSinceFile_ = false;
}

void RichEdit::saveCopyTo(const QString& path) const {
    file_.saveCopy(path, plainText());
}

bool RichEdit::differsFromFile(const QString& path) const {
    if (!file_.version() || file_.version()->path != path)
        return true;
    return textSinceFile_ && file_.differs(path, plainText());
}

bool RichEdit::holdsFileText() const {
    return file_.version() && (!textSinceFile_ || file_.holds(plainText()));
}

bool RichEdit::fileChangedOnDisk(const QString& path) const {
    return file_.changedOnDisk(path);
}

// ---- Events ----

void RichEdit::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());
    const QChar key = characterOf(event);
    if (!key.isNull())
        emit keyPressed(key);
    // Ctrl+Y redoes on every platform: the X11 key scheme knows only Ctrl+Shift+Z, and users
    // of the Windows editors press Ctrl+Y.
    if (event->key() == Qt::Key_Y &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (!isReadOnly())
            redo();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would put a line separator inside a line, which no file can hold and
        // which the line positions would not count: make it a plain line break.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RichEdit::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void RichEdit::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void RichEdit::insertFromMimeData(const QMimeData* source) {
    // Pasted text is plain text with this control's line breaks; a line separator or a lone
    // carriage return from another program becomes a line break.
    if (!source || !source->hasText() || isReadOnly())
        return;
    const QString text = text::separatorsToLineBreaks(source->text());
    QTextCursor cursor = textCursor();
    cursor.insertText(text::normalizeLineBreaks(text));
    setTextCursor(cursor);
}

} // namespace tarven
