// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What a close does with the texts the user has not saved: what is written, what is kept as a
// recovery copy, what is asked. The window answers the facts and runs the steps.
namespace tarven::session {

// The texts a close can lose, one a control.
enum class HeldKind {
    Editor,      // the code editor's
    ManMemo,     // the "&Man" page's memo
    SnippetMemo, // the snippets' memo
};

// How the log and the questions name a text of that kind ("the editor's text").
QString heldTextName(HeldKind kind);

// One text as a close sees it.
struct HeldText {
    HeldKind kind = HeldKind::Editor;
    // The file it was read from or last saved to; empty when none.
    QString path;
    // Typed text that no file holds (for the editor, also text of no file at all); an empty
    // text is never lost.
    bool unsaved = false;
};

// How the window is being closed.
enum class CloseWay {
    Asked,   // its close, or a session end that lets the program ask
    Unasked, // a session end that lets no question be asked
    Signal,  // SIGTERM, SIGHUP, SIGINT: nobody is there to answer
};

// The steps of a close, run in the order closeSteps gives them.
enum class CloseStep {
    AnswerOpenQuestions, // a question already open is answered as its escape would be
    KeepRecoveryCopies,  // a recovery copy of each unsaved text; the saved texts' copies go
    AutosaveEditor,      // the editor's text written back as a switch would
    AskAboutUnsaved,     // one question names every text still unsaved (closeQuestion)
    SaveUnsaved,         // every unsaved text written (saveTargetOnClose says where)
    KeepCopiesOnExit,    // the recovery copies outlive the run, for the next start to offer
};

// What a close does, in order. Asked: with autosave ticked the editor is written first, and
// one question settles the rest (its Save runs SaveUnsaved). Unasked: everything is saved, and
// what cannot be is kept as a recovery copy. Signal: recovery copies first (should a write
// hang or fail, the texts are kept all the same), then, with autosave ticked, every text is
// written; nothing is asked.
QList<CloseStep> closeSteps(CloseWay way, bool autosave);

// The line that names a text in the close's question; empty for a text that is not unsaved.
QString unsavedLine(const HeldText& text);
// One line for each unsaved text, in the order given.
QStringList unsavedLines(const QList<HeldText>& texts);
// The close's question over those lines.
QString closeQuestion(const QStringList& lines);

// The user's answer to the close's question.
enum class CloseAnswer { Save, Discard, Cancel };
// True when the window closes after that answer; everythingSaved tells how a Save went (a text
// that could not be saved keeps the window open).
bool closesAfter(CloseAnswer answer, bool everythingSaved);

// Where a save at close writes an unsaved text: its own file (as a switch writes it: never over
// another program's change, which keeps the text in a ".mine" copy beside), or, for a text of
// no file, a new
// file of the working directory named by its kind ("unsaved.qc", "unsaved.txt" or
// "unsaved.snip"; when taken, that name followed by ".1", ".2", ...) that is logged as saved.
struct SaveTarget {
    QString path;
    bool newFile = false;
};
SaveTarget saveTargetOnClose(const HeldText& text, const QString& directory);

} // namespace tarven::session
