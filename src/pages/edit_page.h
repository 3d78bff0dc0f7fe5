// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "editor/colour_ranges.h"
#include "platform/controls/scintilla_edit.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace tarven {
class DefinitionBox;
class EditBox;

namespace pages {

// The "&Edit" page: over the editor the strip `HeaderControl2` with the find box `findedit` and
// the definition box `com`; the code editor `qcedit`; under it `Panel9` with the caret status
// `editbar` and the tools `Panel11` (go-to-line `num`, `syntaxcolor`, `refresh`, "Go!"
// `Button7`, the head line `uptext` after "HEAD" `Label1`, the command line `commander` after
// "CMD" `Label4`). It lives on the window's "EditPage" tab and is that tab's child.
//
// Its own tools act on its editor; what reaches beyond the page it says by signals.
class EditPage : public QObject {
    Q_OBJECT
public:
    // Every control is made now with its final parent, texts and state; their fonts and layout
    // when the page first shows (layOut): the first frame does not draw this page.
    explicit EditPage(QWidget* page);

    // The layout and fonts, once, before the page first paints.
    void layOut();

    // The code editor. The window's coordinating code (the switch, saving, navigation, the
    // compile's marks) acts on it; no other page reaches it but through the window.
    ScintillaEdit& editor() const { return *qcedit; }

    // "[line/count]" of the caret (the later end of the selection) in the status bar.
    void showCaretStatus();
    // The definition index rebuilt from the editor's text; one line of text added to it when
    // it is a definition line; or a list made elsewhere shown. None counts as the user's change
    // of the box.
    void buildIndex();
    void addIndexEntry(QString line);
    void showIndex(const QStringList& entries);

    // The colouring: type words bold, comments green, the last range coloured left selected and
    // the focus in the editor ("syntaxcolor"); every character back to plain black with the
    // whole text selected (the reset before a colouring); and the colouring of a text just
    // loaded, from the style bytes a worker made ahead for it and the range they leave selected
    // when given (else made now).
    void syntaxcolorClick();
    void resetColor();
    void colourLoadedText(const ScintillaEdit::Looks* madeAhead = nullptr,
                          std::optional<editor::Span> lastMadeAhead = {});

    // A line of the edited file that the compile report names, counted from 1: an error's line
    // or a warning's.
    struct ReportMark {
        int line = 0;
        bool error = false;
    };
    // Paints the report's lines (an error's light red, a warning's light yellow); an empty list
    // clears them.
    void showReportMarks(const QList<ReportMark>& marks);

signals:
    // "refresh": the file chosen in the QC list into the editor again.
    void refreshClicked();
    // "Go!" (`Button7`): the game started.
    void goClicked();
    // Enter on the command line with a command in it.
    void commandEntered(const QString& command);
    // Ctrl+click on the editor (no drag): the definition of the word clicked.
    void definitionWanted();
    // A line for the console's log.
    void logLine(const QString& line);
    // A key that types went to the editor: the text may differ from the file now.
    void typedInto();
    // The editor's text changed, by the user or by the program.
    void textChanged();

private:
    // The design's handlers of the page's own controls.
    // The user changed the definition box's text, or moved the focus into it: the index anew.
    void codeChange();
    void comClick();
    void comKeyPress(QChar key);
    void findeditKeyPress(QChar key);
    void numKeyPress(QChar key);
    void uptextKeyPress(QChar key);
    void commanderKeyPress(QChar key);
    // The typing colour: the selection, or the text typed next at the caret, turns blue. The
    // first step of the editor's key-down.
    void typingColour();
    void codexKeyDown();
    void codexKeyPress();
    void codexMouseDown();
    void codexMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void bindEvents();

    QWidget* page_ = nullptr;
    bool laidOut_ = false;
    // The find box asked for the next hit: the search starts past the selection, not at the
    // top. Cleared by every search.
    bool findNext = false;

    QFrame* HeaderControl2 = nullptr;
    EditBox* findedit = nullptr;
    DefinitionBox* com = nullptr;
    ScintillaEdit* qcedit = nullptr;
    QFrame* Panel9 = nullptr;
    QStatusBar* editbar = nullptr;
    QFrame* Panel11 = nullptr;
    EditBox* num = nullptr;
    QPushButton* syntaxcolor = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* Button7 = nullptr;
    QLabel* Label1 = nullptr;
    EditBox* uptext = nullptr;
    QLabel* Label4 = nullptr;
    EditBox* commander = nullptr;
};

} // namespace pages
} // namespace tarven
