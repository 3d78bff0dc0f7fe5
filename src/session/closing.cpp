// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/closing.h"

#include "workspace/new_files.h"

#include <QDir>

namespace tarven::session {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QList<CloseStep> closeSteps(CloseWay way, bool autosave) {
    QList<CloseStep> steps;
    // The end that asks nothing: its copies first, then what autosave writes.
    auto unasked = [&] {
        steps << CloseStep::AnswerOpenQuestions << CloseStep::KeepRecoveryCopies;
        if (autosave)
            steps << CloseStep::AutosaveEditor << CloseStep::SaveUnsaved
                  << CloseStep::KeepRecoveryCopies;
        steps << CloseStep::KeepCopiesOnExit;
    };
    switch (way) {
    case CloseWay::Asked:
        if (autosave)
            steps << CloseStep::AutosaveEditor;
        steps << CloseStep::AskAboutUnsaved;
        break;
    case CloseWay::Unasked:
        // No question may be asked: everything that would be lost is saved whatever autosave
        // says; what cannot be is kept as a recovery copy for the next start.
        if (autosave)
            steps << CloseStep::AutosaveEditor;
        steps << CloseStep::SaveUnsaved;
        unasked();
        break;
    case CloseWay::Signal:
        unasked();
        break;
    }
    return steps;
}

QString heldTextName(HeldKind kind) {
    switch (kind) {
    case HeldKind::Editor:
        return QStringLiteral("the editor's text");
    case HeldKind::ManMemo:
        return QStringLiteral("the Man memo's text");
    case HeldKind::SnippetMemo:
        break;
    }
    return QStringLiteral("the snippet memo's text");
}

QString unsavedLine(const HeldText& text) {
    if (!text.unsaved)
        return {};
    const QString name = heldTextName(text.kind);
    if (!text.path.isEmpty())
        return name + QStringLiteral(" of ") + shown(text.path);
    // The snippets' memo has always been named without "(no file)".
    return text.kind == HeldKind::SnippetMemo ? name : name + QStringLiteral(" (no file)");
}

QStringList unsavedLines(const QList<HeldText>& texts) {
    QStringList lines;
    for (const HeldText& text : texts) {
        if (const QString line = unsavedLine(text); !line.isEmpty())
            lines << line;
    }
    return lines;
}

QString closeQuestion(const QStringList& lines) {
    return QStringLiteral("Not saved:\n%1\n\nSave before closing?").arg(lines.join(u'\n'));
}

bool closesAfter(CloseAnswer answer, bool everythingSaved) {
    switch (answer) {
    case CloseAnswer::Save:
        return everythingSaved;
    case CloseAnswer::Discard:
        return true;
    case CloseAnswer::Cancel:
        break;
    }
    return false;
}

SaveTarget saveTargetOnClose(const HeldText& text, const QString& directory) {
    if (!text.path.isEmpty())
        return {text.path, false};
    QString extension;
    switch (text.kind) {
    case HeldKind::Editor:
        extension = QStringLiteral(".qc");
        break;
    case HeldKind::ManMemo:
        extension = QStringLiteral(".txt");
        break;
    case HeldKind::SnippetMemo:
        extension = QStringLiteral(".snip");
        break;
    }
    return {
        workspace::freeNameBeside(QDir(directory).filePath(QStringLiteral("unsaved")), extension),
        true};
}

} // namespace tarven::session
