// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/controls/file_text.h"
#include "platform/controls/format_run.h"
#include "platform/text/file_tie.h"
#include "platform/text/text_file.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <Qsci/qsciscintilla.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tarven {

// The rich edit's interface on a QScintilla view: the same positions, lines, search and
// formats, held in a Scintilla document (2-3 bytes a character) instead of a QTextDocument.
//
// The document is UTF-8 with CR LF line breaks kept in it, so for ASCII text a byte position
// is the rich edit's position (a line break counts two); other text maps through Scintilla's
// UTF-16 line character index, O(log n) either way. The index is kept only while the document
// holds text beyond ASCII or a screen reader listens. A position between the two characters
// of a line break is taken as the end of that line.
//
// Formats are style bytes, one a character: each style is a colour (or the default colour)
// and bold or not. mergeFormats writes every byte in one pass. Text typed, pasted or dropped
// takes the typing style (the style before the caret, or what setSelectionColor and
// setSelectionBold gave with nothing selected), as a rich edit's text takes the caret's
// format. The view never wraps and shows both scroll bars; Tab types a tab; annotations, which
// QScintilla turns on, are hidden; loading a text is no undo step. An undo or a redo gives the
// text it puts back the styles it had when it was taken away.
class ScintillaEdit : public QsciScintilla, public FileText {
    Q_OBJECT
public:
    explicit ScintillaEdit(QWidget* parent = nullptr);

    // ---- Selection ----
    int SelStart() const;
    void setSelStart(int pos);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString& text);

    // ---- Text and lines ----
    int textLength() const;
    int lineCount() const;
    QString lineText(int line) const;
    int lineOfPosition(int pos) const;
    int positionOfLine(int line) const;
    QString plainText() const;
    QString crlfText() const;
    // Replaces the whole text in the default colour, no style; clears the undo history.
    void setText(const QString& text) override;

    // ---- Search ----
    int findText(const QString& what, int start, int length) const;

    // ---- Formats ----
    void setSelectionColor(const QColor& colour);
    void setSelectionBold();
    void setDefaultColor(const QColor& colour);
    QColor defaultColor() const;
    // True while every character has the plain style the text was set in: no colour, weight
    // or typed style given since, in this view or another of its document.
    bool stylesPlain() const;
    // Sets bold and colour on runs of the text, in plain-text positions (a line break one
    // character): a run's invalid colour or false bold leaves that property as it was; where
    // runs overlap, each adds its properties. One pass over the style bytes; not an undo step,
    // and the selection stays.
    void mergeFormats(const std::vector<FormatRun>& runs);
    // The style of every byte of a text at once, for a text whose every character is to be
    // restyled: the looks, and each byte's look (0: the plain style, k: the look
    // looks[k - 1]). Made from the text alone, so any thread can make it.
    // One character of the text the document holds (UTF-8, line breaks CR LF) at byte `at` of
    // `size`: its bytes, and the positions it counts as the program counts them (a line break
    // one, a character outside the BMP two, as QString's UTF-16 units).
    struct HeldStep {
        int bytes = 1;
        int positions = 1;
    };
    static HeldStep heldStep(const unsigned char* held, qsizetype at, qsizetype size) {
        const unsigned char c = held[at];
        if (c == '\r' && at + 1 < size && held[at + 1] == '\n')
            return {2, 1};
        if (c < 0x80)
            return {1, 1};
        if (c >= 0xF0)
            return {4, 2};
        return {c >= 0xE0 ? 3 : 2, 1};
    }
    struct Looks {
        struct Look {
            bool bold = false;
            QColor colour; // invalid: the default colour
        };
        std::vector<Look> looks;
        std::vector<char> bytes;
    };
    // Gives every character its look in one write of the style bytes, as mergeFormats would
    // from the plain style; false (and nothing changes) when the looks are not of a text of
    // this length. Not an undo step; the selection stays.
    bool setLooks(const Looks& looks);
    // The same, with looks made from the text's bytes as this view holds them (UTF-8, every
    // line break CR LF), read in place.
    bool setLooksFrom(const std::function<Looks(const char* text, qsizetype size)>& make);
    // The colour (invalid: the default) and weight of the character at a position.
    QColor colourAt(int pos) const;
    bool boldAt(int pos) const;

    // ---- Files (through the text files layer) ----
    // Replaces the whole text with the file's (text::Limits::Editable; throws TarvenError and
    // leaves the text as it was when it cannot be read); no undo step. Remembers the file as
    // read (see differsFromFile). The same file again, unchanged on disk and in the view since
    // it was shown, is not read again: the caret goes to the start. Returns what the load
    // found, without the text (the safety copies an interrupted save left).
    text::LoadedFile loadFromFile(const QString& path);
    // Writes the whole text, every line ended by the break the file was read with (CR LF for
    // any other file), replacing the file atomically; throws TarvenError when it cannot be
    // written, and the file is then unchanged. Remembers the file as written.
    void saveToFile(const QString& path) override;
    // Writes the text to another file, with the line break of the file read, remembering
    // nothing: a copy kept beside the file being edited.
    void saveCopyTo(const QString& path) const override;
    // True unless the text is what was last read from or written to path.
    bool differsFromFile(const QString& path) const override;
    // True when the text is what was last read from or written to a file (any file).
    bool holdsFileText() const;
    // True when the file last read or written (path) was changed on disk by someone else since;
    // for a path that was not read or written here, true when a file is there.
    bool fileChangedOnDisk(const QString& path) const override;

    // ---- The view ----
    // Scrolls the caret's line to the middle of the view.
    void centerCaret();
    // The caret's rectangle (a character's height), in the viewport's coordinates.
    QRect caretRect() const;
    // The rectangle of the character at a position (its left edge, a line's height), in the
    // viewport's coordinates; for a real click on it.
    QRect positionRect(int pos) const;
    // Lines painted with a background of their own across the view, in the document (the
    // compile report's lines). Replaces the marks set before.
    struct LineMark {
        int line = 0;
        QColor background;
        bool operator==(const LineMark& other) const = default;
    };
    void setLineMarks(const std::vector<LineMark>& marks);
    std::vector<LineMark> lineMarks() const;

    // ---- Views of one document ----
    // Shows other's document (text, styles, undo history) in this view too, until
    // ownDocument(); the styles' meaning is copied, so both show the same picture, or with
    // plain, every character shows in this view's default look, as a load of the same text
    // would show it.
    void shareDocumentOf(ScintillaEdit& other, bool plain = false);
    // Gives this view a new empty document of its own.
    void ownDocument();
    // Takes other's document as a load of path would leave this view: when other loaded path
    // (loadFromFile) into a document of its own, and neither its text nor the file on disk has
    // changed since, this view shows that document (in plain style, no undo step, the caret at
    // the start) tied to path's version as other read it, and other is left an empty document.
    // Nothing is read or decoded again. None, and nothing changes, when that cannot be said.
    std::optional<text::LoadedFile> adoptDocumentOf(ScintillaEdit& other, const QString& path);

    // A view that refuses edits itself (keys, paste, drops, input-method commits; its menu
    // offers Copy alone), whatever the document allows: read-only belongs to a Scintilla
    // document, which another view may edit.
    void setRefusesEdits(bool refuses);
    bool refusesEdits() const { return refuses_; }

    // ---- Position mapping ----
    long bytePosition(int pos) const;
    int positionOfByte(long byte) const;
    // Between the positions here and those of plainText() (and FormatRun), where a line break
    // is one character; O(log n) and O(log² n).
    int toPlainPosition(int pos) const;
    int fromPlainPosition(int plainPos) const;

signals:
    // A change of the text (not of its styles), in positions that count a line break as two:
    // a load reports the old text removed and then the whole new text added at 0.
    void documentContentsChange(int from, int charsRemoved, int charsAdded);
    // Before the view acts on a key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // For every key that produces a character, control characters included.
    void keyPressed(QChar key);
    // After the view has handled the button.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Style {
        QColor colour; // invalid: the default colour
        bool bold = false;
        bool operator==(const Style& other) const = default;
    };
    // The style byte for a colour and weight, defined in the view on first use.
    std::uint8_t styleFor(const Style& style);
    void defineStyle(std::uint8_t id);
    void measureTabStops();
    void setUpDocument();
    // True while the document keeps Scintilla's UTF-16 line index.
    bool lineIndexed() const;
    static bool beyondAscii(const char* bytes, long length);
    // Replaces the whole text with UTF-8 bytes whose line breaks are CR LF, no undo step.
    void setHeldText(const QByteArray& crLfUtf8);
    // The document's bytes, as long as nothing changes it.
    QByteArrayView heldBytes() const;
    void keepRichEditKeys();
    void forgetDocument();
    void styleInserted();
    void takeSelectionStyle();
    // The style the text typed at the caret takes.
    std::uint8_t caretStyle() const;
    // Changes the style of every byte selected, or with nothing selected the style typed next.
    void restyleSelection(const std::function<void(Style&)>& change);

    void textModified(int position, int modificationType, int length);
    void forgetUndoStyles();
    // Undoes (or redoes) a change of the selection's styles.
    void restyleStep(int token, bool undo);

    std::vector<Style> styles_; // by style byte; bytes 32-39 are Scintilla's own
    QColor defaultColour_ = Qt::black;
    // The font the tab stops were last measured in, and their width in blanks: the width is
    // the document's in Scintilla, so a document this view takes is given it again.
    std::optional<QFont> tabStopsFont_;
    long tabWidth_ = 0;
    std::uint8_t typing_ = 0;
    bool typingSet_ = false;
    bool refuses_ = false;
    bool loading_ = false;
    // Every character in the plain style since the text was set, in this view or another of
    // its document.
    bool stylesPlain_ = true;
    // Text inserted by an edit of the user since its event began, styled when it ends.
    std::optional<std::pair<long, long>> inserted_;
    // The styles of the text each undoable deletion took away, last on top, so that the undo
    // that puts the text back puts them back too (Scintilla's undo keeps bytes alone); and for
    // redo, the styles of the text each undo took away.
    struct TakenStyles {
        long position;
        std::vector<char> styles;
    };
    std::vector<TakenStyles> undoStyles_;
    std::vector<TakenStyles> redoStyles_;
    // Each change of the selection's styles that is an undo step, by its token.
    struct Restyle {
        long position;
        std::vector<char> before;
        std::vector<char> after;
    };
    std::unordered_map<int, Restyle> restyles_;
    int lastRestyle_ = 0;
    // The text's byte length before a deletion, for its change report.
    int removedPositions_ = 0;
    // The file as last read or written: the text is compared by the digest of the document's
    // bytes (FileTie's *Held functions).
    text::FileTie file_;
    // False while the text is known to be file_'s (no change of text since it was set).
    bool textSinceFile_ = true;
    // The plain text as last asked for, until the text changes or the event loop is back.
    mutable std::optional<QString> plain_;
    // The file the text was last loaded from, until the text changes: loading it again, as
    // long as it is that version on disk, needs no read.
    std::optional<text::FileVersion> shown_;
    // The background colours of the line marks, by marker number.
    std::vector<QColor> markColours_;
};

} // namespace tarven
