// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/editor_saving.h"

#include <QDir>

namespace tarven::session {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

const QString editorText = QStringLiteral("the editor's text");

} // namespace

bool triesEditorWrite(EditorWriteCause cause, const QString& editPath, bool textEmpty,
                      bool autosaveTicked) {
    if (editPath.isEmpty())
        return false;
    switch (cause) {
    case EditorWriteCause::Autosave:
        return autosaveTicked && !textEmpty;
    case EditorWriteCause::Close:
        return !textEmpty;
    case EditorWriteCause::SaveKey:
        break;
    }
    // An emptied text is the user's too: the key writes the empty file.
    return true;
}

WriteBackNews afterEditorWrite(const WriteBackResult& result, const QString& editPath) {
    WriteBackNews news;
    if (result.outcome == WriteBack::KeptBeside)
        news.log << keptBesideLine(editPath, result.copy, editorText);
    news.saved = result.outcome == WriteBack::Written;
    return news;
}

WriteBackNews afterEditorAutosave(const WriteBackResult& result, const QString& editPath) {
    WriteBackNews news = afterEditorWrite(result, editPath);
    switch (result.outcome) {
    case WriteBack::Unchanged:
    case WriteBack::KeptBeside:
        return news;
    case WriteBack::Written:
        news.log << QStringLiteral(":: Autosaved: ") + editPath;
        news.loadFailed = false;
        return news;
    case WriteBack::Failed:
        break;
    }
    news.proceed = false;
    news.log << QStringLiteral("Autosaved fail!!: ")
             // The reason and the way out: the fixed line alone tells neither.
             << result.reason + QStringLiteral("; untick autosave edit to leave without saving");
    news.bar = WriteBackNews::Bar::Show;
    news.failure = QStringLiteral("Not saved: %1. The text stays in the editor; make the file "
                                  "writable (or free the disk), or untick autosave edit to leave "
                                  "without saving.")
                       .arg(result.reason);
    news.loadFailed = true;
    return news;
}

WriteBackNews afterSaveKey(const WriteBackResult& result, const QString& editPath) {
    WriteBackNews news = afterEditorWrite(result, editPath);
    switch (result.outcome) {
    case WriteBack::Unchanged:
    case WriteBack::Written:
        news.bar = WriteBackNews::Bar::Clear;
        return news;
    case WriteBack::KeptBeside:
        news.proceed = false;
        news.bar = WriteBackNews::Bar::Show;
        news.failure = QStringLiteral("%1 was changed by another program: your text is kept in a "
                                      ".mine copy beside it (see the log), and the file is as "
                                      "that program left it.")
                           .arg(shown(editPath));
        return news;
    case WriteBack::Failed:
        break;
    }
    news.proceed = false;
    news.log << QStringLiteral("Save fail!!: ") << result.reason;
    news.bar = WriteBackNews::Bar::Show;
    news.failure = QStringLiteral("Not saved: %1. The text stays in the editor; make the file "
                                  "writable (or free the disk) and press Ctrl+S again.")
                       .arg(result.reason);
    return news;
}

QString switchRefused(const QString& path, const QString& why) {
    return QStringLiteral("%1 not opened. ").arg(shown(path)) + why;
}

QStringList safetyCopyLines(const QString& path, const text::SafetyCopies& copies) {
    QStringList lines;
    for (const QString& copy : copies.kept)
        lines << QStringLiteral(":: Safety copy: %1 holds the text %2 had before a save that did "
                                "not finish")
                     .arg(shown(copy), shown(path));
    for (const QString& copy : copies.removed)
        lines << QStringLiteral(":: Safety copy: %1 removed, %2 holds its text whole")
                     .arg(shown(copy), shown(path));
    return lines;
}

} // namespace tarven::session
