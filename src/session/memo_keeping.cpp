// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/memo_keeping.h"

#include <QDir>

namespace tarven::session {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

BeforeReplacing beforeReplacingMemo(bool holdsUnsavedText, bool autosave, const QString& path) {
    if (!holdsUnsavedText)
        return BeforeReplacing::Replace;
    if (autosave && !path.isEmpty())
        return BeforeReplacing::WriteBack;
    return BeforeReplacing::Ask;
}

MemoQuestion replaceQuestion(const QString& whose, const QString& path, const QString& next) {
    if (path.isEmpty())
        return {
            QStringLiteral("Not saved: %1 (no file)\n\nLoad %2 over it?").arg(whose, shown(next)),
            false};
    return {QStringLiteral("Not saved: %1 of %2\n\nSave it before loading %3?")
                .arg(whose, shown(path), shown(next)),
            true};
}

WriteBackNews afterMemoSave(const WriteBackResult& result, const QString& path,
                            const QString& whose) {
    WriteBackNews news;
    switch (result.outcome) {
    case WriteBack::Written:
        news.saved = true;
        [[fallthrough]];
    case WriteBack::Unchanged:
        news.bar = WriteBackNews::Bar::Clear;
        return news;
    case WriteBack::KeptBeside:
        news.log << session::keptBesideLine(path, result.copy, whose);
        news.bar = WriteBackNews::Bar::Show;
        news.failure = QStringLiteral("%1 was changed by another program: %2 is kept in %3, and "
                                      "the file is as that program left it.")
                           .arg(shown(path), whose, shown(result.copy));
        return news;
    case WriteBack::Failed:
        break;
    }
    news.log << QStringLiteral("Save fail!!: ") << result.reason;
    news.bar = WriteBackNews::Bar::Show;
    news.failure = QStringLiteral("Not saved: %1. The text stays in the memo; make the file "
                                  "writable (or free the disk) and save again.")
                       .arg(result.reason);
    return news;
}

WriteBackNews afterMemoAutosave(const WriteBackResult& result, const QString& path,
                                const QString& whose, const QString& next) {
    WriteBackNews news;
    switch (result.outcome) {
    case WriteBack::Unchanged:
        return news;
    case WriteBack::Written:
        news.log << QStringLiteral(":: Autosaved: ") + path;
        news.saved = true;
        return news;
    case WriteBack::KeptBeside:
        news.log << session::keptBesideLine(path, result.copy, whose);
        return news;
    case WriteBack::Failed:
        break;
    }
    news.proceed = false;
    news.log << QStringLiteral("Autosaved fail!!: ")
             << result.reason + QStringLiteral("; untick autosave edit to leave without saving");
    news.bar = WriteBackNews::Bar::Show;
    news.failure = QStringLiteral("%1 not loaded: %2 could not be saved (%3). The text stays; "
                                  "make the file writable, or untick autosave edit to be asked.")
                       .arg(shown(next), whose, result.reason);
    return news;
}

} // namespace tarven::session
