// The compile loop inside the window: the compile buttons save the edited file, run their script
// and follow it; the report fills the "&Results" page and marks the edited file's lines.
#include "app/tform1.h"

#include "build/compile_loop.h"
#include "editor/caret_status_text.h"
#include "platform/controls/rich_edit.h"
#include "platform/paths.h"
#include "platform/result_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTextBlock>
#include <QTimer>

using namespace tarven;
using build::Diagnostic;

namespace {

// Marks of the report are told from other extra selections by this property.
constexpr int reportMark = QTextFormat::UserProperty + 11;

ResultEntry::Kind entryKind(Diagnostic::Kind kind) {
    switch (kind) {
    case Diagnostic::Kind::Error:
        return ResultEntry::Kind::Error;
    case Diagnostic::Kind::Warning:
        return ResultEntry::Kind::Warning;
    case Diagnostic::Kind::Info:
        break;
    }
    return ResultEntry::Kind::Info;
}

} // namespace

void TForm1::compileScript(const QString& script) {
    // The compiler reads the files on disk: the edited text goes there first, as a switch
    // writes it. Text that could not be written is not compiled as if it had been.
    EditorWrite wrote = EditorWrite::Unchanged;
    const bool saved = autosaveEditor(wrote);
    if (!saved || wrote == EditorWrite::KeptBeside) {
        compileLoop->report.clear();
        markReportLines();
        const QString file = QFileInfo(editPath).fileName();
        showResults(saved ? QStringLiteral("%1 changed on disk; your text is kept in a copy beside "
                                           "it: nothing compiled")
                                .arg(file)
                          : QStringLiteral("the edited file could not be saved: nothing compiled"),
                    {});
        return;
    }
    // The text is on disk now: the tab no longer says otherwise, as after Ctrl+S.
    if (wrote == EditorWrite::Written)
        setManagerCaption(PageEdit, tarven::editor::editCaption(editPath));
    compileLoop->follower()->start(script, QDir::currentPath());
}

void TForm1::compileStarted() {
    // The last compile's result is not this one's: it must not be read as the answer meanwhile.
    compileLoop->report.clear();
    markReportLines();
    showResults(QStringLiteral("compiling with %1 ...").arg(compileLoop->follower()->compiler()),
                {}, false);
}

void TForm1::compileFinished(const build::CompileReport& report) {
    compileLoop->report = report.messages;
    QList<ResultEntry> entries;
    entries.reserve(report.messages.size());
    for (const Diagnostic& d : report.messages)
        entries << ResultEntry{d.file, d.line, d.column, d.text, entryKind(d.kind)};
    showResults(report.summary, entries);
    markReportLines();
}

void TForm1::markReportLines() {
    compileLoop->remarkQueued = false;
    QList<QTextEdit::ExtraSelection> marks;
    for (const QTextEdit::ExtraSelection& other : qcedit->extraSelections()) {
        if (!other.format.hasProperty(reportMark))
            marks << other;
    }
    if (!editPath.isEmpty()) {
        const QString edited = QDir::toNativeSeparators(editPath);
        QTextDocument* doc = qcedit->document();
        // One mark a line, the error's where a line has both: fteqcc follows "expected ;" with
        // a warning on the same line, which would paint over it.
        QSet<int> marked;
        for (const Diagnostic& d : compileLoop->report) {
            if (d.kind == Diagnostic::Kind::Info || d.line < 1 ||
                !paths::sameFileName(d.file, edited) || marked.contains(d.line))
                continue;
            marked.insert(d.line);
            const QTextBlock block = doc->findBlockByNumber(d.line - 1);
            if (!block.isValid())
                continue;
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.format.setProperty(reportMark, true);
            mark.format.setBackground(d.kind == Diagnostic::Kind::Error ? QColor(255, 214, 214)
                                                                        : QColor(255, 243, 196));
            marks << mark;
        }
    }
    qcedit->setExtraSelections(marks);
}
