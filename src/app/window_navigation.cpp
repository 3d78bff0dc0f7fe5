// SPDX-License-Identifier: GPL-3.0-or-later
// The window's navigation over the whole mod: opening a place in a file (a compiler's
// message, a definition, a hit of a search), go to a definition and back, find a symbol,
// find in files, the references of a name, the reference entry of a name.
#include "app/tform1.h"

#include "navigation/find_popup.h"
#include "navigation/mod_index.h"
#include "navigation/symbol_table.h"
#include "navigation/text_search.h"
#include "pages/edit_page.h"
#include "pages/man_page.h"
#include "platform/controls/first_paint.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "platform/result_entry.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

using namespace tarven;
using namespace tarven::navigation;

namespace {

// The word at the caret (or at the start of a selection), as the user points at a name.
QString wordAtCaret(const ScintillaEdit* edit) {
    const int position = edit->SelStart();
    const int line = edit->lineOfPosition(position);
    return wordAt(edit->lineText(line), position - edit->positionOfLine(line));
}

void tell(ScintillaEdit* edit, const QString& text) {
    QToolTip::showText(edit->viewport()->mapToGlobal(edit->caretRect().bottomLeft()), text, edit);
}

} // namespace

void TForm1::bindNavigation() {
    modIndex_ = new ModIndex(this);
    connect(modIndex_, &ModIndex::notice, this, [this](const QString& line) { addLog(line); });

    // The working directory is indexed once the first frame is on the screen (the frame needs
    // none of it; a search asked for sooner waits for the index), and again whenever it changes.
    tarven::afterFirstPaint(this, modIndex_, [this] { modIndex_->setRoot(workingDirectory()); });
    connectGuarded(manPage_, &pages::ManPage::directoryChanged, this,
                   [this](const QString& directory) { modIndex_->setRoot(directory); });

    // Ctrl+click in the editor, as F12 (the keys are rows of the window's command table).
    connectGuarded(&editPage(), &pages::EditPage::definitionWanted, this,
                   [this] { goToDefinition(); });
}

// The fields are made when first asked for: the window's start has no use for them.
FindPopup* TForm1::editorField() {
    if (!navfind) {
        auto* field = new FindPopup(&editPage().editor(), QStringLiteral("navfind"));
        navfind = field;
        connectGuarded(field, &FindPopup::symbolChosen, this,
                       [this](const QString& path, int line, int column) {
                           openLocation(QDir::toNativeSeparators(path), line, column);
                       });
        connectGuarded(field, &FindPopup::textEntered, this, [this, field](const QString& text) {
            field->hide();
            findInFilesFor(text);
        });
    }
    return navfind;
}

void TForm1::rememberPlace() {
    if (returning_ || session().editPath.isEmpty())
        return;
    const int position = qcedit->SelStart();
    const int line = qcedit->lineOfPosition(position);
    backHistory_.push({session().editPath, line + 1, position - qcedit->positionOfLine(line) + 1});
}

void TForm1::goBack() {
    const std::optional<Place> place = backHistory_.pop();
    if (!place)
        return;
    returning_ = true;
    try {
        openLocation(place->path, place->line, place->column);
    } catch (...) {
        returning_ = false;
        throw;
    }
    returning_ = false;
}

void TForm1::goToDefinition() {
    const QString word = wordAtCaret(qcedit);
    if (word.isEmpty())
        return;
    // The editor's own text, which may be ahead of the file on disk, stands in for the file.
    FileSymbols live;
    static_cast<FileScan&>(live) = scanSymbols(qcedit->plainText());
    live.path = session().editPath.isEmpty() ? QString() : paths::cleanAbsolute(session().editPath);
    const QList<Location> found = modIndex_->table().definitionsOf(word, &live);
    if (found.isEmpty()) {
        tell(qcedit,
             modIndex_->isReady()
                 ? QStringLiteral("No definition of %1 in the mod").arg(word)
                 : QStringLiteral("No definition of %1 yet: the mod is being indexed").arg(word));
        return;
    }
    if (found.size() > 1) {
        QList<ResultEntry> entries;
        for (const Location& l : found)
            entries.append({QDir::toNativeSeparators(l.path), l.symbol.line, l.symbol.column,
                            QStringLiteral("%1: %2").arg(kindName(l.symbol.kind), l.text),
                            ResultEntry::Kind::Info});
        showResults(QStringLiteral("%1 definitions of %2").arg(found.size()).arg(word), entries,
                    false);
    }
    const Location& first = found.first();
    if (first.path.isEmpty()) {
        // A text that is no file's yet: the place is in the editor itself.
        const int line = std::clamp(first.symbol.line - 1, 0, std::max(qcedit->lineCount() - 1, 0));
        qcedit->setSelStart(qcedit->positionOfLine(line) + first.symbol.column - 1);
        qcedit->centerCaret();
        editPage_->showCaretStatus();
        return;
    }
    openLocation(QDir::toNativeSeparators(first.path), first.symbol.line, first.symbol.column);
}

void TForm1::findSymbol() {
    showManagerPage(PageEdit);
    auto live = std::make_shared<FileSymbols>();
    static_cast<FileScan&>(*live) = scanSymbols(qcedit->plainText());
    live->path =
        session().editPath.isEmpty() ? QString() : paths::cleanAbsolute(session().editPath);
    editorField()->openSymbols(modIndex_, std::move(live));
}

void TForm1::findInFiles() {
    QString text = qcedit->SelText();
    if (text.isEmpty() || text.contains(u'\r') || text.contains(u'\n'))
        text = wordAtCaret(qcedit);
    showManagerPage(PageEdit);
    editorField()->openText(QStringLiteral("Find in files:"), text);
}

namespace {

QHash<QString, QString> editorText(const TForm1& form) {
    QHash<QString, QString> texts;
    if (!form.session().editPath.isEmpty())
        texts.insert(paths::cleanAbsolute(form.session().editPath),
                     form.editPage().editor().plainText());
    return texts;
}

// "1 file", "2 files": a count and its noun.
QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1StringView(count == 1 ? one : many));
}

// Searches the mod on the worker and shows what it found on "&Results"; `summary` gets the
// number of places and of files. A search cut off at its cap says so: the list is not all.
void searchAndShow(TForm1& form, ModIndex::Search kind, const QString& what,
                   std::function<QString(qsizetype, int)> summary) {
    form.modIndex()->search(
        kind, what, editorText(form), [&form, summary](const ModIndex::Found& found) {
            guarded(&form, [&] {
                QString line = summary(found.entries.size(), found.files);
                if (found.capped)
                    line += QStringLiteral(" (the search stopped at %1 lines: there are more)")
                                .arg(ModIndex::maxResults);
                form.showResults(line, found.entries);
            });
        });
}

} // namespace

void TForm1::findInFilesFor(const QString& text) {
    searchAndShow(*this, ModIndex::Search::Text, text, [text](qsizetype places, int files) {
        return QStringLiteral("%1 with \"%2\" in %3")
            .arg(counted(places, "line", "lines"), text, counted(files, "file", "files"));
    });
}

void TForm1::findReferences() {
    const QString word = wordAtCaret(qcedit);
    if (word.isEmpty())
        return;
    searchAndShow(*this, ModIndex::Search::References, word, [word](qsizetype places, int files) {
        return QStringLiteral("%1 of %2 in %3")
            .arg(counted(places, "reference", "references"), word, counted(files, "file", "files"));
    });
}

void TForm1::showReferenceEntry() {
    const QString word = wordAtCaret(qcedit);
    if (word.isEmpty())
        return;
    if (showHelpEntry(word))
        return;
    // The pages know the engine's names; a name of the mod's own is found with F12.
    FileSymbols live;
    static_cast<FileScan&>(live) = scanSymbols(qcedit->plainText());
    live.path = session().editPath.isEmpty() ? QString() : paths::cleanAbsolute(session().editPath);
    const bool own = !modIndex_->table().definitionsOf(word, &live).isEmpty();
    tell(qcedit, own ? QStringLiteral("No reference entry for %1: it is the mod's own, F12 goes to "
                                      "its definition")
                           .arg(word)
                     : QStringLiteral("No reference entry for %1 (the reference pages know the "
                                      "engine's names; F12 finds the mod's own)")
                           .arg(word));
}

void TForm1::openLocation(const QString& path, int line, int column) {
    if (path.isEmpty())
        return;
    // Alt+Left comes back here.
    rememberPlace();
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (session().editPath.isEmpty() || !tarven::paths::sameFileName(file, session().editPath)) {
        if (!switchEditorTo(file, this))
            return;
    } else {
        showManagerPage(PageEdit);
    }
    // Lines and columns count from 1, as compilers count; the editor's lines from 0.
    const int lines = qcedit->lineCount();
    const int target = std::clamp(line - 1, 0, std::max(lines - 1, 0));
    int position = qcedit->positionOfLine(target);
    if (column > 1)
        position += std::min(column - 1, int(qcedit->lineText(target).size()));
    qcedit->setSelStart(position);
    // The line in the middle of the view, not at its edge, so what leads to it shows too.
    qcedit->centerCaret();
    qcedit->setFocus(Qt::OtherFocusReason);
    // The jump moves the caret without the editor's key and mouse handlers, which write the
    // status: without this it would still tell the line and count of the place left behind.
    editPage_->showCaretStatus();
}
