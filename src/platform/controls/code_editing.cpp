// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/code_editing.h"

#include "editor/find_rules.h"
#include "platform/controls/scintilla_edit.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QKeyEvent>

namespace tarven {

namespace {

const char* const aidsProperty = "lineAidsShown";

// Tab on a selection of several lines indents them instead of replacing them; the view itself
// types a tab for every other Tab.
class TabOnLines : public QObject {
public:
    explicit TabOnLines(ScintillaEdit& edit) : QObject(&edit), edit_(edit) {
        setObjectName(QStringLiteral("tabonlines"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || edit_.refusesEdits())
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Shift+Tab comes as a back tab from the window system: Scintilla's back tab outdents
        // the selected lines, or the caret's line.
        if (key->key() == Qt::Key_Backtab ||
            (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
            edit_.SendScintilla(QsciScintillaBase::SCI_BACKTAB);
            return true;
        }
        if (key->key() != Qt::Key_Tab || modifiers != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        const long start = edit_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = edit_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (edit_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                static_cast<unsigned long>(start)) ==
            edit_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                static_cast<unsigned long>(end)))
            return QObject::eventFilter(watched, event);
        // Scintilla's own Tab indents every line of a selection that spans lines, in one
        // undo step.
        edit_.SendScintilla(QsciScintillaBase::SCI_TAB);
        return true;
    }

private:
    ScintillaEdit& edit_;
};

void freeKey(QsciCommandSet& commands, QsciCommand::Command command) {
    if (QsciCommand* bound = commands.find(command)) {
        bound->setKey(0);
        bound->setAlternateKey(0);
    }
}

void fitLineNumbers(ScintillaEdit& edit) {
    if (!lineAidsShown(edit))
        return;
    // Room for the last line's number and one digit more, so that the text does not move
    // at every tenfold line.
    const QString widest = QString(int(QString::number(edit.lines()).size()) + 1, u'9');
    edit.setMarginWidth(0, widest);
}

} // namespace

void freeWindowKeys(ScintillaEdit& edit) {
    QsciCommandSet* commands = edit.standardCommands();
    freeKey(*commands, QsciCommand::WordPartLeft);
    freeKey(*commands, QsciCommand::ZoomIn);
    freeKey(*commands, QsciCommand::ZoomOut);
}

void setUpCodeEditing(ScintillaEdit& edit) {
    edit.setBraceMatching(QsciScintilla::SloppyBraceMatch);
    edit.setMatchedBraceBackgroundColor(QColor(0xc8, 0xe6, 0xc8));
    edit.setUnmatchedBraceForegroundColor(Qt::red);
    edit.setAutoIndent(true);
    edit.installEventFilter(new TabOnLines(edit));
    freeWindowKeys(edit);
    QObject::connect(&edit, &QsciScintilla::linesChanged, &edit, [&edit] { fitLineNumbers(edit); });
}

void showLineAids(ScintillaEdit& edit, bool shown) {
    edit.setProperty(aidsProperty, shown);
    edit.setMarginType(0, QsciScintilla::NumberMargin);
    edit.setMarginLineNumbers(0, shown);
    if (shown) {
        fitLineNumbers(edit);
    } else {
        edit.setMarginWidth(0, 0);
    }
    // A shade of the view's own background, so a dark palette stays dark.
    const QColor base = edit.palette().color(QPalette::Base);
    edit.setCaretLineBackgroundColor(base.lightness() > 128 ? base.darker(106) : base.lighter(140));
    edit.setCaretLineVisible(shown);
}

bool lineAidsShown(const ScintillaEdit& edit) {
    return edit.property(aidsProperty).toBool();
}

void toggleLineComments(ScintillaEdit& edit) {
    if (edit.refusesEdits())
        return;
    int fromLine = 0;
    int fromIndex = 0;
    int toLine = 0;
    int toIndex = 0;
    edit.getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    if (fromLine < 0) {
        edit.getCursorPosition(&fromLine, &fromIndex);
        toLine = fromLine;
        toIndex = fromIndex;
    }
    // A selection that ends at the start of a line leaves that line out.
    if (toLine > fromLine && toIndex == 0)
        --toLine;
    QStringList lines;
    for (int line = fromLine; line <= toLine; ++line)
        lines.append(edit.lineText(line));
    const QStringList toggled = editor::toggledLineComments(lines);
    if (toggled == lines)
        return;
    const int start = edit.positionOfLine(fromLine);
    const int end = edit.positionOfLine(toLine) + int(lines.last().size());
    edit.beginUndoAction();
    edit.setSelStart(start);
    edit.setSelLength(end - start);
    edit.setSelText(toggled.join(u'\n'));
    edit.endUndoAction();
    edit.setSelStart(start);
    edit.setSelLength(edit.positionOfLine(toLine) + int(toggled.last().size()) - start);
}

void zoomIn(ScintillaEdit& edit) {
    edit.zoomIn();
}

void zoomOut(ScintillaEdit& edit) {
    edit.zoomOut();
}

void zoomReset(ScintillaEdit& edit) {
    edit.zoomTo(0);
}

} // namespace tarven
