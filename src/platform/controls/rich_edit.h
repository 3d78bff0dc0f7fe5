// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/controls/file_text.h"
#include "platform/controls/format_run.h"
#include "platform/text/file_tie.h"
#include "platform/text/text_file.h"
#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCharFormat>
#include <QTextOption>
#include <optional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace tarven {

// The code editor's interface on a QPlainTextEdit, as the editor had it before it became a
// ScintillaEdit: the comparison that the Scintilla view's accessible picture and the
// benchmarks measure against. Plain text that shows stored character formats (bold, colour).
//
// Positions. Every position and length of this interface counts a line break as two characters
// (carriage return and line feed), as the files on disk do; positions count from 0. A position
// that falls between the two characters of a line break is taken as the end of that line. The
// mapping from the document's own positions costs O(log n) and the mapping to them O(log² n)
// (a binary search over lines): never a walk of the text.
//
// Lines. The control never wraps: its lines are the text's lines without their line breaks,
// counted from 0. The line count leaves out an empty last line after a final line break (an
// empty text has no lines; "a\nb" and "a\nb\n" both have 2).
//
// Text. Every character survives a load and a save (Windows-1252, see text/text_file.h): the
// text is read from the document raw, never through toPlainText(), which turns U+00A0 into a
// blank. Loading a file and the fast colouring are not undo steps: the undo history starts at
// each load.
class RichEdit : public QPlainTextEdit, public FileText {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    // ---- Selection ----
    // Start of the selection (its earlier end), or the caret when nothing is selected.
    int SelStart() const;
    // Puts the caret at pos (clamped to the text), collapsing the selection; brings it into view.
    void setSelStart(int pos);
    // Length of the selection, never negative.
    int SelLength() const;
    // Selects length characters from SelStart (clamped to the end of the text; a negative length
    // selects nothing); the caret goes to the far end and is brought into view.
    void setSelLength(int length);
    // The selected text, line breaks as CR LF.
    QString SelText() const;
    // Replaces the selection (or inserts at the caret) with text, whose line breaks may be
    // CR LF, CR or LF; the caret ends after the inserted text. An undo step, like typing.
    void setSelText(const QString& text);

    // ---- Text and lines ----
    // Length of the whole text, a line break counting two.
    int textLength() const;
    int lineCount() const;
    // Line i without its line break; empty for a line that does not exist.
    QString lineText(int line) const;
    // The line that holds a position (a position at the very end of a text that ends in a line
    // break is on the empty line after it, line lineCount()).
    int lineOfPosition(int pos) const;
    // Position of the first character of a line (clamped: past the last line gives textLength()).
    int positionOfLine(int line) const;
    // The whole text with '\n' line breaks, every character as stored.
    QString plainText() const;
    // The whole text with CR LF line breaks, as the positions above count it.
    QString crlfText() const;
    // Replaces the whole text, all of it in the default colour and no style; clears the undo
    // history.
    void setText(const QString& text);

    // ---- Search ----
    // First occurrence of what (letter case ignored, inside words too) that lies whole within
    // the length characters from start (the range stops at the end of the text); its position,
    // or -1 when there is none or what is empty. what may hold line breaks ("\r", "\r\n").
    int findText(const QString& what, int start, int length) const;

    // ---- Formats ----
    // Colour of the selection; with nothing selected, the colour of the text typed next at the
    // caret. The style is left as it was.
    void setSelectionColor(const QColor& colour);
    // Style of the selection (or of the text typed next): bold on, italic, underline and
    // strike-out off. The colour is left as it was.
    void setSelectionBold();
    // Colour of text that has no colour of its own.
    void setDefaultColor(const QColor& colour);
    QColor defaultColor() const;

    // Sets bold and colour on runs of the current text (document positions as in FormatRun;
    // a run's invalid colour or false bold leaves that property as it was; where runs overlap,
    // each adds its properties) in one batch, not an undo step (the undo history is cleared).
    // The selection is left as it was.
    void mergeFormats(const std::vector<FormatRun>& runs);

    // ---- Files (through the text files layer) ----
    // Replaces the whole text with the file's; throws TarvenError when it cannot be read or is
    // no text a control holds (text::Limits::Editable), and the text is then unchanged. Clears
    // the undo history. Remembers the file as read (see differsFromFile). Returns what the
    // load found, without the text (the safety copies an interrupted save left, kept and
    // removed).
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

    // ---- Position mapping (document positions count a line break as one) ----
    int toDocumentPosition(int pos) const;
    int fromDocumentPosition(int documentPos) const;

signals:
    // The contentsChange of the control's document.
    void documentContentsChange(int from, int charsRemoved, int charsAdded);
    // Before the editor acts on a key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // For every key that produces a character, control characters included.
    void keyPressed(QChar key);
    // After the editor has handled the button.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The one format of every character, while the text is known to have one (after a load,
    // until the first change from outside mergeFormats): merging then needs no look at the
    // formats in the document, and a merge that changes nothing touches nothing.
    std::optional<QTextCharFormat> uniform_;
    bool inBatch_ = false;

    // The selection last given a colour by setSelectionColor, until the next change of text or
    // format: giving it the same colour again changes nothing.
    struct ColouredSelection {
        int anchor;
        int position;
        QColor colour;
    };
    std::optional<ColouredSelection> coloured_;

    // The file as last read or written: the text is compared by its digest, so a second copy
    // of a large file is not kept.
    text::FileTie file_;
    // False while the text is known to be file_'s (no change of text since it was set): the
    // text then needs no digest to be compared with the file's.
    bool textSinceFile_ = true;

    // The file the document was last built from, until the next change of text or format: as
    // long as the file is that version on disk, loading it again needs neither a read nor a new
    // document.
    std::optional<text::FileVersion> shown_;

    // Any change of text or format from outside the batches ends a uniform format; follows the
    // document the control holds.
    void watchDocument();
    QMetaObject::Connection documentWatch_;
};

} // namespace tarven
