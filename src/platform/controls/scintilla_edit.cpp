// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/scintilla_edit.h"

#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_accessible.h"
#include "platform/text/text_file.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarven {

namespace {

using Base = QsciScintillaBase;

// The keys a view that refuses edits still acts on: moving, selecting, copying.
bool movesOrCopies(const QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return true;
    if ((event->modifiers() & Qt::ControlModifier) != 0 && event->key() == Qt::Key_Insert &&
        (event->modifiers() & Qt::ShiftModifier) == 0)
        return true;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

ScintillaEdit::ScintillaEdit(QWidget* parent) : QsciScintilla(parent), styles_(256) {
    installScintillaAccessible();
    setUtf8(true);
    setEolMode(EolWindows);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETHSCROLLBAR, 1);
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SendScintilla(SCI_SETUSETABS, 1);
    // No line numbers, symbols or folding: the rich edit shows the text alone.
    for (int margin = 0; margin < 5; ++margin)
        SendScintilla(SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), 0L);
    // The constructor turns annotations on; with them a wrapping view lays out every line at
    // each change of the document.
    SendScintilla(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_HIDDEN);
    keepRichEditKeys();
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modificationType, const char* text, int length, int, int, int,
                   int, int token, int) {
                // Before anything converts a position: text beyond ASCII needs the index.
                if ((modificationType & SC_MOD_INSERTTEXT) != 0 && text != nullptr &&
                    !lineIndexed() && beyondAscii(text, length))
                    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
                if ((modificationType & SC_MOD_CONTAINER) != 0)
                    restyleStep(token, (modificationType & SC_PERFORMED_UNDO) != 0);
                else
                    textModified(position, modificationType, length);
            });
    // Where the caret moves to, the text typed next takes the style before it, as a rich
    // edit's caret takes the format there.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & SC_UPDATE_SELECTION) == 0 || inserted_)
            return;
        typingSet_ = false;
    });
    defineStyle(0);
    setUpDocument();
}

void ScintillaEdit::keepRichEditKeys() {
    // The editing keys of a rich edit, and no more: Scintilla's own (Ctrl+T transposes lines,
    // Ctrl+L cuts one, Ctrl+D doubles the selection, Ctrl+U lowers its case, ...) would claim
    // the window's keys and change the text where the user meant a command.
    using C = QsciCommand::Command;
    static const C kept[] = {C::LineDown,
                             C::LineDownExtend,
                             C::LineUp,
                             C::LineUpExtend,
                             C::LineScrollDown,
                             C::LineScrollUp,
                             C::CharLeft,
                             C::CharLeftExtend,
                             C::CharRight,
                             C::CharRightExtend,
                             C::WordLeft,
                             C::WordLeftExtend,
                             C::WordRight,
                             C::WordRightExtend,
                             C::Home,
                             C::HomeExtend,
                             C::LineEnd,
                             C::LineEndExtend,
                             C::DocumentStart,
                             C::DocumentStartExtend,
                             C::DocumentEnd,
                             C::DocumentEndExtend,
                             C::PageUp,
                             C::PageUpExtend,
                             C::PageDown,
                             C::PageDownExtend,
                             C::Delete,
                             C::DeleteBack,
                             C::DeleteWordLeft,
                             C::DeleteWordRight,
                             C::SelectAll,
                             C::SelectionCut,
                             C::SelectionCopy,
                             C::Paste,
                             C::Newline,
                             C::Tab,
                             C::Cancel,
                             C::Undo,
                             C::Redo};
    for (QsciCommand* command : standardCommands()->commands()) {
        if (std::find(std::begin(kept), std::end(kept), command->command()) != std::end(kept))
            continue;
        command->setKey(0);
        command->setAlternateKey(0);
    }
    // Home goes to the start of the line, as in a rich edit, not to its first word.
    standardCommands()->find(C::Home)->setKey(Qt::Key_Home);
    standardCommands()->find(C::HomeExtend)->setKey((Qt::SHIFT | Qt::Key_Home).toCombined());
}

void ScintillaEdit::setUpDocument() {
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
}

// ---- Files ----

text::LoadedFile ScintillaEdit::loadFromFile(const QString& path) {
    // The same file again, unchanged on disk, into a text nothing has changed since (the click
    // and the change event of one click, a double click's second press): no read.
    if (shown_ && shown_->path == path && !text::changedOnDisk(shown_->stamp, path)) {
        SendScintilla(SCI_GOTOPOS, 0L);
        typing_ = 0;
        typingSet_ = false;
        file_.remember(*shown_);
        textSinceFile_ = false;
        text::LoadedFile loaded;
        loaded.lineBreak = shown_->lineBreak;
        loaded.stamp = shown_->stamp;
        loaded.safetyCopies = text::safetyCopiesOf(path);
        return loaded;
    }
    text::FileTie read;
    text::LoadedFile loaded = read.loadCrLfUtf8(path);
    // The file of the text read again as the view holds it ("refresh" after its autosave): the
    // document stays, and the undo history with it.
    if (file_.version() && file_.version()->path == path && heldBytes() == loaded.crLfUtf8) {
        SendScintilla(SCI_GOTOPOS, 0L);
        typing_ = 0;
        typingSet_ = false;
    } else {
        setHeldText(loaded.crLfUtf8);
    }
    file_ = read;
    textSinceFile_ = false;
    shown_ = file_.version();
    loaded.crLfUtf8.clear();
    return loaded;
}

void ScintillaEdit::saveToFile(const QString& path) {
    file_.saveHeld(path, plainText(), heldBytes());
    textSinceFile_ = false;
}

void ScintillaEdit::saveCopyTo(const QString& path) const {
    file_.saveCopy(path, plainText());
}

bool ScintillaEdit::differsFromFile(const QString& path) const {
    if (!file_.version() || file_.version()->path != path)
        return true;
    return textSinceFile_ && file_.differsHeld(path, heldBytes());
}

bool ScintillaEdit::holdsFileText() const {
    return file_.version() && (!textSinceFile_ || file_.holdsHeld(heldBytes()));
}

bool ScintillaEdit::fileChangedOnDisk(const QString& path) const {
    return file_.changedOnDisk(path);
}

// ---- The view ----

void ScintillaEdit::centerCaret() {
    SendScintilla(SCI_VERTICALCENTRECARET);
}

QRect ScintillaEdit::positionRect(int pos) const {
    const long byte = bytePosition(pos);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(byte));
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, byte));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, byte));
    const int height = int(SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const long next = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(byte));
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    int width = int(SendScintilla(SCI_TEXTWIDTH, std::uintptr_t(STYLE_DEFAULT), " "));
    if (byte < lineEnd && next > byte)
        width = std::max(1, int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, next)) - x);
    return {x, y, width, height};
}

QRect ScintillaEdit::caretRect() const {
    const QRect at = positionRect(positionOfByte(SendScintilla(SCI_GETCURRENTPOS)));
    return {at.left(), at.top(), 1, at.height()};
}

void ScintillaEdit::setLineMarks(const std::vector<LineMark>& marks) {
    // Markers 0-24 are free for a view's own use (25-31 are folding's).
    constexpr int lastMarker = 24;
    for (std::size_t m = 0; m < markColours_.size(); ++m)
        SendScintilla(SCI_MARKERDELETEALL, static_cast<unsigned long>(m));
    markColours_.clear();
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    for (const LineMark& mark : marks) {
        if (mark.line < 0 || mark.line >= lines)
            continue;
        auto found = std::find(markColours_.begin(), markColours_.end(), mark.background);
        if (found == markColours_.end()) {
            if (int(markColours_.size()) > lastMarker)
                continue;
            const auto marker = static_cast<unsigned long>(markColours_.size());
            SendScintilla(SCI_MARKERDEFINE, marker, long(SC_MARK_BACKGROUND));
            SendScintilla(SCI_MARKERSETBACK, marker, mark.background);
            markColours_.push_back(mark.background);
            found = markColours_.end() - 1;
        }
        SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(mark.line),
                      long(found - markColours_.begin()));
    }
}

std::vector<ScintillaEdit::LineMark> ScintillaEdit::lineMarks() const {
    std::vector<LineMark> marks;
    if (markColours_.empty())
        return marks;
    const long mask = (1L << markColours_.size()) - 1;
    for (long line = SendScintilla(SCI_MARKERNEXT, 0UL, mask); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), mask)) {
        const long set = SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)) & mask;
        for (std::size_t m = 0; m < markColours_.size(); ++m)
            if ((set & (1L << m)) != 0)
                marks.push_back({int(line), markColours_[m]});
    }
    return marks;
}

// ---- Views of one document ----

void ScintillaEdit::shareDocumentOf(ScintillaEdit& other, bool plain) {
    const auto styled = [](const Style& style) {
        return style.colour.isValid() || style.bold;
    };
    if (plain) {
        // Every style the other view gave a look shows as plain text here.
        std::vector<Style> used = other.styles_;
        styles_.assign(256, Style{});
        for (int id = 0; id < int(used.size()); ++id)
            if (id == 0 || styled(used[std::size_t(id)]))
                defineStyle(std::uint8_t(id));
    } else {
        styles_ = other.styles_;
        defaultColour_ = other.defaultColour_;
        for (int id = 0; id < int(styles_.size()); ++id)
            if (id == 0 || styled(styles_[std::size_t(id)]))
                defineStyle(std::uint8_t(id));
    }
    setDocument(other.document());
    setUpDocument();
    forgetDocument();
}

void ScintillaEdit::ownDocument() {
    setDocument(QsciDocument());
    setUpDocument();
    forgetDocument();
    // A new document has Scintilla's tab width, not the one measured for this view's font.
    if (tabWidth_ > 0)
        SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth_));
}

void ScintillaEdit::forgetDocument() {
    // What this view knew of the document it showed says nothing of the one it shows now.
    shown_.reset();
    plain_.reset();
    stylesPlain_ = false;
    file_.forget();
    textSinceFile_ = true;
    inserted_.reset();
    typing_ = 0;
    typingSet_ = false;
    forgetUndoStyles();
    markColours_.clear();
}

void ScintillaEdit::setRefusesEdits(bool refuses) {
    refuses_ = refuses;
    // No caret where nothing can be typed, as in a read-only rich edit.
    SendScintilla(SCI_SETCARETSTYLE, refuses ? long(CARETSTYLE_INVISIBLE) : long(CARETSTYLE_LINE));
    setAcceptDrops(!refuses);
    viewport()->setAcceptDrops(!refuses);
}

// ---- Events ----

bool ScintillaEdit::event(QEvent* event) {
    if (event->type() == QEvent::Show)
        measureTabStops();
    const bool handled = QsciScintilla::event(event);
    styleInserted();
    return handled;
}

bool ScintillaEdit::viewportEvent(QEvent* event) {
    const bool handled = QsciScintilla::viewportEvent(event);
    styleInserted();
    return handled;
}

void ScintillaEdit::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());
    const QChar key = characterOf(event);
    if (!key.isNull())
        emit keyPressed(key);
    if (refuses_ && !movesOrCopies(event)) {
        event->accept();
        return;
    }
    // Ctrl+Shift+Z redoes as well as Ctrl+Y: the X11 key scheme's redo, which Scintilla's key
    // map lacks (it typed the letter instead).
    if (event->matches(QKeySequence::Redo) ||
        (event->key() == Qt::Key_Z &&
         (event->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier))) {
        redo();
        event->accept();
        return;
    }
    takeSelectionStyle();
    if (event->key() == Qt::Key_Tab &&
        (event->modifiers() | Qt::KeypadModifier) == Qt::KeypadModifier) {
        // A tab character in place of the selection, never an indent of the selected lines.
        SendScintilla(SCI_REPLACESEL, "\t");
        styleInserted();
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
    styleInserted();
}

void ScintillaEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (refuses_) {
        event->accept();
        return;
    }
    takeSelectionStyle();
    QsciScintilla::inputMethodEvent(event);
    styleInserted();
}

void ScintillaEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!refuses_) {
        QsciScintilla::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &QsciScintilla::copy);
    copy->setEnabled(hasSelectedText());
    menu.exec(event->globalPos());
}

void ScintillaEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (refuses_) {
        event->ignore();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void ScintillaEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (refuses_) {
        event->ignore();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void ScintillaEdit::dropEvent(QDropEvent* event) {
    if (refuses_) {
        event->ignore();
        return;
    }
    QsciScintilla::dropEvent(event);
    styleInserted();
}

void ScintillaEdit::mousePressEvent(QMouseEvent* event) {
    // The middle button pastes the selection on X11.
    if (refuses_ && event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QsciScintilla::mousePressEvent(event);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void ScintillaEdit::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

} // namespace tarven
