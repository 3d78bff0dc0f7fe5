// SPDX-License-Identifier: GPL-3.0-or-later
// ScintillaEdit's text as the rest of the program counts it: positions (a line break counts
// two) mapped to and from the document's bytes, the selection, lines, the text held and a
// case-blind find in a range.
#include "platform/controls/scintilla_edit.h"

#include <QAccessible>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarven {

namespace {

using Base = QsciScintillaBase;

int clampInt(qint64 value, int low, int high) {
    return static_cast<int>(std::clamp<qint64>(value, low, high));
}

} // namespace

// ---- Position mapping ----

// The UTF-16 line index is kept only for a document that holds text beyond ASCII (allocated
// by the first insertion of such text) or while a screen reader listens (QScintilla's
// accessibility glue allocates it at its first conversion): keeping it cost a pass over every
// character of each load. In an ASCII document a byte position is the position.
bool ScintillaEdit::lineIndexed() const {
    return (SendScintilla(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16) != 0;
}

bool ScintillaEdit::beyondAscii(const char* bytes, long length) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = at + length;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            return true;
    }
    return std::any_of(at, end, [](unsigned char c) { return c >= 0x80; });
}

long ScintillaEdit::bytePosition(int pos) const {
    const long length = SendScintilla(SCI_GETLENGTH);
    if (pos <= 0)
        return 0;
    if (!lineIndexed()) {
        if (pos >= length)
            return length;
        // Between the two characters of a line break: the end of its line.
        const bool insideBreak =
            SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(pos - 1)) == '\r' &&
            SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(pos)) == '\n';
        return insideBreak ? pos - 1 : pos;
    }
    if (pos >= textLength())
        return length;
    const auto line = static_cast<unsigned long>(SendScintilla(SCI_LINEFROMINDEXPOSITION,
                                                               static_cast<unsigned long>(pos),
                                                               long(SC_LINECHARACTERINDEX_UTF16)));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    const long into =
        pos - SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(SC_LINECHARACTERINDEX_UTF16));
    // At the end of the line or inside its break: the end of the line.
    if (into >= SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), lineEnd))
        return lineEnd;
    return SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart),
                         into);
}

int ScintillaEdit::positionOfByte(long byte) const {
    byte = std::clamp(byte, 0L, SendScintilla(SCI_GETLENGTH));
    if (!lineIndexed())
        return int(byte);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(byte));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                             long(SC_LINECHARACTERINDEX_UTF16)) +
               SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), byte));
}

int ScintillaEdit::toPlainPosition(int pos) const {
    pos = std::clamp(pos, 0, textLength());
    // Every line break before the position counts one character less.
    return pos - lineOfPosition(pos);
}

int ScintillaEdit::fromPlainPosition(int plainPos) const {
    if (plainPos <= 0)
        return 0;
    // The last line that starts at or before plainPos, in plain positions: a binary search
    // over the lines, never a walk of the text.
    const int lines = int(SendScintilla(SCI_GETLINECOUNT));
    int low = 0;
    int high = lines - 1;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (positionOfLine(mid) - mid <= plainPos)
            low = mid;
        else
            high = mid - 1;
    }
    const int start = positionOfLine(low);
    const int lineLength =
        int(SendScintilla(SCI_COUNTCODEUNITS,
                          static_cast<unsigned long>(
                              SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(low))),
                          SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(low))));
    const int into = plainPos - (start - low);
    // Past the end of the text: its end.
    if (low == lines - 1)
        return std::min(start + into, textLength());
    return start + std::min(into, lineLength + 2);
}

// ---- Selection ----

int ScintillaEdit::SelStart() const {
    return positionOfByte(SendScintilla(SCI_GETSELECTIONSTART));
}

void ScintillaEdit::setSelStart(int pos) {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(bytePosition(pos)));
}

int ScintillaEdit::SelLength() const {
    return positionOfByte(SendScintilla(SCI_GETSELECTIONEND)) - SelStart();
}

void ScintillaEdit::setSelLength(int length) {
    const int start = SelStart();
    const int end = clampInt(qint64(start) + std::max(length, 0), start, textLength());
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(bytePosition(start)), bytePosition(end));
    SendScintilla(SCI_SCROLLCARET);
}

QString ScintillaEdit::SelText() const {
    return selectedText();
}

void ScintillaEdit::setSelText(const QString& text) {
    QString crlf = text::normalizeLineBreaks(text);
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = crlf.toUtf8();
    takeSelectionStyle();
    SendScintilla(SCI_REPLACESEL, bytes.constData());
    styleInserted();
}

// ---- Text and lines ----

int ScintillaEdit::textLength() const {
    return positionOfByte(SendScintilla(SCI_GETLENGTH));
}

int ScintillaEdit::lineCount() const {
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long lastStart =
        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines - 1));
    return int(lastStart >= SendScintilla(SCI_GETLENGTH) ? lines - 1 : lines);
}

QString ScintillaEdit::lineText(int line) const {
    if (line < 0 || line >= SendScintilla(SCI_GETLINECOUNT))
        return {};
    const auto at = static_cast<unsigned long>(line);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, at);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, at);
    return text(int(start), int(end));
}

int ScintillaEdit::lineOfPosition(int pos) const {
    return int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePosition(pos))));
}

int ScintillaEdit::positionOfLine(int line) const {
    if (line <= 0)
        return 0;
    if (line >= SendScintilla(SCI_GETLINECOUNT))
        return textLength();
    return positionOfByte(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
}

QString ScintillaEdit::crlfText() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    const char* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(bytes, length);
}

QString ScintillaEdit::plainText() const {
    // Kept until the text changes or the event loop is back: the colouring and the definition
    // index of a load each ask for the whole text, and a copy each was a fifth of the double
    // click's time; kept longer, the copy would double the memory the text takes.
    if (!plain_) {
        plain_ = crlfText();
        // Each CR LF made LF in one pass over the copy (a search and replace of the pair was
        // half of the copy's time).
        QChar* d = plain_->data();
        const qsizetype n = plain_->size();
        qsizetype kept = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
                continue;
            d[kept++] = d[i];
        }
        plain_->truncate(kept);
        QTimer::singleShot(0, this, [this] { plain_.reset(); });
    }
    return *plain_;
}

void ScintillaEdit::setText(const QString& text) {
    setHeldText(text::crLfUtf8Of(text));
}

void ScintillaEdit::setHeldText(const QByteArray& crLfUtf8) {
    loading_ = true;
    // No undo step: with the history collecting, Scintilla would copy the old text and the new
    // one into it only for them to be thrown away.
    const bool collecting = SendScintilla(SCI_GETUNDOCOLLECTION) != 0;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    // The line index goes with the old text, unless a screen reader listens; the new text
    // brings it back if it needs it (see lineIndexed).
    if (!QAccessible::isActive())
        while (lineIndexed())
            SendScintilla(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    SendScintilla(SCI_APPENDTEXT, std::uintptr_t(crLfUtf8.size()), crLfUtf8.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(collecting));
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    loading_ = false;
    inserted_.reset();
    // All of it in the default colour and no style, whatever the caret had: text inserted into
    // an empty document takes style 0, so the styles need only be marked as done (no pass).
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(crLfUtf8.size()));
    stylesPlain_ = true;
    typing_ = 0;
    typingSet_ = false;
    forgetUndoStyles();
}

QByteArrayView ScintillaEdit::heldBytes() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    const char* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {bytes, qsizetype(length)};
}

// ---- Search ----

int ScintillaEdit::findText(const QString& what, int start, int length) const {
    if (what.isEmpty() || length <= 0)
        return -1;
    start = std::max(start, 0);
    const int end = clampInt(qint64(start) + length, 0, textLength());
    if (start + what.size() > end)
        return -1;
    const QByteArray needle = what.toUtf8();
    // Scintilla folds the case of ASCII letters alone; Qt folds the rest of Windows-1252's
    // letters too (and the long s to an s). Where the needle or the text searched is not ASCII,
    // Qt decides.
    const auto qtFind = [&] {
        const QString range = crlfText().mid(start, end - start);
        const qsizetype hit = range.indexOf(what, 0, Qt::CaseInsensitive);
        return hit < 0 ? -1 : start + int(hit);
    };
    if (needle.size() != what.size())
        return qtFind();
    auto* self = const_cast<ScintillaEdit*>(this);
    const long from = bytePosition(start);
    const long to = bytePosition(end);
    const long oldStart = SendScintilla(SCI_GETTARGETSTART);
    const long oldEnd = SendScintilla(SCI_GETTARGETEND);
    // Case-blind (no SCFIND_MATCHCASE), inside words too.
    self->SendScintilla(SCI_SETSEARCHFLAGS, 0L);
    self->SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long hit =
        self->SendScintilla(SCI_SEARCHINTARGET, std::uintptr_t(needle.size()), needle.constData());
    self->SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(oldStart), oldEnd);
    // The text up to the hit (or the range's end) in ASCII: Scintilla's answer is Qt's.
    const long scanned = hit < 0 ? to : hit + long(needle.size());
    const auto* bytes =
        static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)) + from;
    if (std::any_of(bytes, bytes + (scanned - from), [](unsigned char c) { return c >= 0x80; }))
        return qtFind();
    return hit < 0 ? -1 : positionOfByte(hit);
}

} // namespace tarven
