// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include "app/tform1.h"
#include "navigation/find_popup.h"
#include "pages/edit_page.h"
#include "platform/controls/code_editing.h"
#include "platform/controls/find_bar.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/guard.h"
#include "session/session.h"

#include <QDir>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace tarven::app {

namespace {

QKeySequence key(QKeyCombination combination) {
    return QKeySequence(combination);
}

// Ctrl+G: a line number in a field over the editor, counted from 1 as the caret readout and the
// compilers' messages count; Enter goes there (Alt+Left comes back), Escape closes.
void goToLine(TForm1& form) {
    ScintillaEdit& edit = form.editPage().editor();
    auto* field = edit.findChild<navigation::FindPopup*>(QStringLiteral("gotoline"),
                                                         Qt::FindDirectChildrenOnly);
    if (!field) {
        field = new navigation::FindPopup(&edit, QStringLiteral("gotoline"));
        field->field()->setValidator(new QIntValidator(1, 1 << 30, field->field()));
        connectGuarded(field, &navigation::FindPopup::textEntered, &form,
                       [&form, &edit, field](const QString& text) {
                           bool number = false;
                           const int line = text.toInt(&number);
                           if (!number)
                               return;
                           field->hide();
                           if (form.session().editPath.isEmpty()) {
                               const int last = std::max(edit.lineCount() - 1, 0);
                               edit.setSelStart(edit.positionOfLine(std::clamp(line - 1, 0, last)));
                               edit.centerCaret();
                               edit.setFocus(Qt::OtherFocusReason);
                               form.editPage().showCaretStatus();
                               return;
                           }
                           form.openLocation(form.session().editPath, line, 1);
                       });
    }
    const int caretLine = edit.lineOfPosition(edit.SelStart());
    field->openText(QStringLiteral("Line:"), QString::number(caretLine + 1));
}

void onCodeEditor(TForm1& form, void (*act)(ScintillaEdit&)) {
    act(form.editPage().editor());
}

// Ctrl+Shift+N: the editor's line numbers and caret line shown or hidden, and kept so.
void toggleLineAids(TForm1& form) {
    const bool shown = !lineAidsShown(form.editPage().editor());
    showLineAids(form.editPage().editor(), shown);
    form.session().keptSettings().keepLineAidsShown(shown);
}

void onShownCodeView(TForm1& form, void (*act)(ScintillaEdit&)) {
    if (ScintillaEdit* view = form.shownCodeView())
        act(*view);
}

} // namespace

const QList<Command>& commands() {
    static const QList<Command> rows = {
        {"saveKey",
         "Ctrl+S",
         "editor",
         {key(Qt::CTRL | Qt::Key_S)},
         CommandScope::Editor,
         [](TForm1& f) {
             f.Salva1Click(&f.editPage().editor());
         }},
        {"definitionKey",
         "F12",
         "editor",
         {key(Qt::Key_F12)},
         CommandScope::Editor,
         [](TForm1& f) {
             f.goToDefinition();
         }},
        {"referencesKey",
         "Shift+F12",
         "editor",
         {key(Qt::SHIFT | Qt::Key_F12)},
         CommandScope::Editor,
         [](TForm1& f) {
             f.findReferences();
         }},
        {"referenceKey",
         "F1",
         "editor",
         {key(Qt::Key_F1)},
         CommandScope::Editor,
         [](TForm1& f) {
             f.showReferenceEntry();
         }},
        {"gotoLineKey",
         "Ctrl+G",
         "**Edit** page",
         {key(Qt::CTRL | Qt::Key_G)},
         CommandScope::EditPage,
         goToLine},
        {"backKey",
         "Alt+Left",
         "anywhere",
         {key(Qt::ALT | Qt::Key_Left)},
         CommandScope::Window,
         [](TForm1& f) {
             f.goBack();
         }},
        {"symbolKey",
         "Ctrl+T",
         "anywhere",
         {key(Qt::CTRL | Qt::Key_T)},
         CommandScope::Window,
         [](TForm1& f) {
             f.findSymbol();
         }},
        {"findFilesKey",
         "Ctrl+Shift+F",
         "anywhere",
         {key(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         CommandScope::Window,
         [](TForm1& f) {
             f.findInFiles();
         }},
        {"compileKey",
         "F7, Ctrl+B",
         "anywhere",
         {key(Qt::Key_F7), key(Qt::CTRL | Qt::Key_B)},
         CommandScope::Window,
         [](TForm1& f) {
             f.pressCompile();
         }},
        {"gameKey",
         "F5",
         "anywhere",
         {key(Qt::Key_F5)},
         CommandScope::Window,
         [](TForm1& f) {
             f.pressGo();
         }},
        {"nextResultKey",
         "F8",
         "anywhere",
         {key(Qt::Key_F8)},
         CommandScope::Window,
         [](TForm1& f) {
             f.openNextResult(1);
         }},
        {"previousResultKey",
         "Shift+F8",
         "anywhere",
         {key(Qt::SHIFT | Qt::Key_F8)},
         CommandScope::Window,
         [](TForm1& f) {
             f.openNextResult(-1);
         }},
        {"helpFindKey",
         "Ctrl+F",
         "**Help** page",
         {key(Qt::CTRL | Qt::Key_F)},
         CommandScope::HelpPage,
         [](TForm1& f) {
             f.findInHelpPage();
         }},
        {"findKey",
         "Ctrl+F",
         "**Edit** and **See** pages",
         {key(Qt::CTRL | Qt::Key_F)},
         CommandScope::CodePages,
         [](TForm1& f) {
             onShownCodeView(f, [](ScintillaEdit& view) { FindBar::of(view)->openFind(); });
         }},
        {"findNextKey",
         "F3",
         "**Edit** and **See** pages",
         {key(Qt::Key_F3)},
         CommandScope::CodePages,
         [](TForm1& f) {
             onShownCodeView(f, [](ScintillaEdit& view) { FindBar::of(view)->findNext(); });
         }},
        {"findPreviousKey",
         "Shift+F3",
         "**Edit** and **See** pages",
         {key(Qt::SHIFT | Qt::Key_F3)},
         CommandScope::CodePages,
         [](TForm1& f) {
             onShownCodeView(f, [](ScintillaEdit& view) { FindBar::of(view)->findPrevious(); });
         }},
        {"replaceKey",
         "Ctrl+H",
         "**Edit** page",
         {key(Qt::CTRL | Qt::Key_H)},
         CommandScope::EditPage,
         [](TForm1& f) {
             onCodeEditor(f, [](ScintillaEdit& view) { FindBar::of(view)->openReplace(); });
         }},
        {"commentKey",
         "Ctrl+/",
         "editor",
         {key(Qt::CTRL | Qt::Key_Slash)},
         CommandScope::Editor,
         [](TForm1& f) {
             onCodeEditor(f, toggleLineComments);
         }},
        {"lineAidsKey",
         "Ctrl+Shift+N",
         "**Edit** page",
         {key(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
         CommandScope::EditPage,
         toggleLineAids},
        {"zoomInKey",
         "Ctrl++, Ctrl+=",
         "**Edit** and **See** pages",
         {key(Qt::CTRL | Qt::Key_Plus), key(Qt::CTRL | Qt::Key_Equal)},
         CommandScope::CodePages,
         [](TForm1& f) {
             onShownCodeView(f, zoomIn);
         }},
        {"zoomOutKey",
         "Ctrl+-",
         "**Edit** and **See** pages",
         {key(Qt::CTRL | Qt::Key_Minus)},
         CommandScope::CodePages,
         [](TForm1& f) {
             onShownCodeView(f, zoomOut);
         }},
        {"zoomResetKey",
         "Ctrl+0",
         "**Edit** and **See** pages",
         {key(Qt::CTRL | Qt::Key_0)},
         CommandScope::CodePages,
         [](TForm1& f) {
             onShownCodeView(f, zoomReset);
         }},
    };
    return rows;
}

bool scopesMeet(CommandScope a, CommandScope b) {
    if (a == b || a == CommandScope::Window || b == CommandScope::Window)
        return true;
    // The editor is on the "&Edit" page; the "&Help" page is another page.
    auto pair = [&](CommandScope x, CommandScope y) {
        return (a == x && b == y) || (a == y && b == x);
    };
    // The code pages are the "&Edit" page (with the editor) and the "&See" page.
    return pair(CommandScope::Editor, CommandScope::EditPage) ||
           pair(CommandScope::CodePages, CommandScope::EditPage) ||
           pair(CommandScope::CodePages, CommandScope::Editor);
}

void bindCommands(TForm1& form) {
    ScintillaEdit& editor = form.editPage().editor();
    setUpCodeEditing(editor);
    showLineAids(editor, form.session().keptSettings().lineAidsShown());
    for (const Command& command : commands()) {
        QWidget* owner = command.scope == CommandScope::Editor ? static_cast<QWidget*>(&editor)
                                                               : static_cast<QWidget*>(&form);
        for (int k = 0; k < command.keys.size(); ++k) {
            auto* shortcut = new QShortcut(command.keys[k], owner);
            // The first key carries the command's name; further keys are numbered after it.
            shortcut->setObjectName(k == 0 ? QLatin1String(command.id)
                                           : QLatin1String(command.id) + QString::number(k + 1));
            shortcut->setContext(command.scope == CommandScope::Editor ? Qt::WidgetShortcut
                                                                       : Qt::WindowShortcut);
            void (*run)(TForm1&) = command.run;
            connectGuarded(shortcut, &QShortcut::activated, &form, [&form, run] { run(form); });
            // A page's keys stay free while another page shows.
            QList<int> pages;
            if (command.scope == CommandScope::EditPage)
                pages = {TForm1::PageEdit};
            else if (command.scope == CommandScope::HelpPage)
                pages = {TForm1::PageHelp};
            else if (command.scope == CommandScope::CodePages)
                pages = {TForm1::PageEdit, TForm1::PageSee};
            if (!pages.isEmpty()) {
                shortcut->setEnabled(pages.contains(form.managerPage()));
                QObject::connect(
                    &form, &TForm1::managerPageChanged, shortcut,
                    [shortcut, pages](int shown) { shortcut->setEnabled(pages.contains(shown)); });
            }
        }
    }
}

} // namespace tarven::app
