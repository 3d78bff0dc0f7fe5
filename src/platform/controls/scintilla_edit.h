// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/controls/rich_edit.h"
#include "platform/text/text_file.h"

#include <QColor>
#include <QString>
#include <Qsci/qsciscintilla.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarven {

// The rich edit's interface on a QScintilla view: the same positions, lines, search and
// formats, held in a Scintilla document (2-3 bytes a character) instead of a QTextDocument.
//
// The document is UTF-8 with CR LF line breaks kept in it, so for ASCII text a byte position
// is the rich edit's position (a line break counts two); other text maps through Scintilla's
// UTF-16 line character index, O(log n) either way. A position between the two characters of
// a line break is taken as the end of that line.
//
// Formats are style bytes, one a character: each style is a colour (or the default colour)
// and bold or not. mergeFormats writes every byte in one pass. Text typed, pasted or dropped
// takes the typing style (the style before the caret, or what setSelectionColor and
// setSelectionBold gave with nothing selected), as a rich edit's text takes the caret's
// format. The view never wraps and shows both scroll bars; Tab types a tab; annotations, which
// QScintilla turns on, are hidden; loading a text is no undo step.
class ScintillaEdit : public QsciScintilla {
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
    // Runs in plain-text positions (a line break one character), as RichEdit::mergeFormats
    // takes them; not an undo step.
    void mergeFormats(const std::vector<FormatRun>& runs);
    // The colour (invalid: the default) and weight of the character at a position.
    QColor colourAt(int pos) const;
    bool boldAt(int pos) const;

    // ---- Files (through the text files layer) ----
    // Replaces the whole text with the file's, as RichEdit::loadFromFile reads it
    // (text::Limits::Editable; throws TarvenError and leaves the text as it was when it cannot
    // be read); no undo step. The same file again, unchanged on disk and in the view since it
    // was shown, is not read again: the caret goes to the start. Returns what the load found,
    // without the text.
    text::LoadedFile loadFromFile(const QString& path);

    // ---- Views of one document ----
    // Shows other's document (text, styles, undo history) in this view too, until
    // ownDocument(); the styles' meaning is copied, so both show the same picture.
    void shareDocumentOf(ScintillaEdit& other);
    // Gives this view a new empty document of its own.
    void ownDocument();

    // A view that refuses edits itself (keys, paste, drops, input-method commits; its menu
    // offers Copy alone), whatever the document allows: read-only belongs to a Scintilla
    // document, which another view may edit.
    void setRefusesEdits(bool refuses);
    bool refusesEdits() const { return refuses_; }

    // ---- Position mapping ----
    long bytePosition(int pos) const;
    int positionOfByte(long byte) const;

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
    void setUpDocument();
    void styleInserted();
    // The style the text typed at the caret takes.
    std::uint8_t caretStyle() const;
    // Changes the style of every byte selected, or with nothing selected the style typed next.
    void restyleSelection(const std::function<void(Style&)>& change);

    std::vector<Style> styles_; // by style byte; bytes 32-39 are Scintilla's own
    QColor defaultColour_ = Qt::black;
    std::uint8_t typing_ = 0;
    bool typingSet_ = false;
    bool refuses_ = false;
    bool loading_ = false;
    // Text inserted by an edit of the user since its event began, styled when it ends.
    std::optional<std::pair<long, long>> inserted_;
    // The file the text was last loaded from, until the text changes.
    struct Shown {
        QString path;
        text::FileStamp stamp;
        text::LineBreak lineBreak;
    };
    std::optional<Shown> shown_;
};

} // namespace tarven
