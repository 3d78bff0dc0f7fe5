// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's document for a file of the QC list, built on a worker thread while the user's
// press on the entry is previewed, so that the double click that follows only has to take it.
#include "editor/colour_ranges.h"
#include "platform/controls/rich_edit.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

namespace tarven::editor {

// What a switch to the file makes of the editor: the document as loaded, reset and coloured,
// the definition index, and the range the colouring leaves selected (document positions).
struct PreparedSwitch {
    std::unique_ptr<PreparedDocument> document;
    QStringList index;
    std::optional<Span> lastColoured;
};

// Runs on the worker: reads the file and builds it all; empty when the file cannot be read
// (the switch then loads it as ever, and reports the failure itself). Once hurry is set, what
// the control's thread would do for itself anyway is left to it.
std::shared_ptr<PreparedSwitch> prepareSwitch(const QString& path, const DocumentSettings& settings,
                                              QThread* target,
                                              const std::shared_ptr<const std::atomic_bool>& hurry);

// The colouring's formats: the type words bold, the comments green; and resetColor's black.
std::vector<FormatRun> colouringRuns(const Colouring& colouring);
std::vector<FormatRun> resetRuns(int characterCount);

// The one preparation in flight or ready, for one path. It is dropped when no double click
// comes within the double-click interval after the press was handled, or another file is
// pressed; a result that arrives for a dropped preparation is thrown away on this thread.
class SwitchAhead : public QObject {
public:
    explicit SwitchAhead(QObject* parent = nullptr);
    ~SwitchAhead() override;

    // Starts preparing path, unless it is being prepared already; (re)starts the drop timer.
    void start(const QString& path, const DocumentSettings& settings);
    // The preparation for path, waiting for it when it is still being built (it is the very
    // load the switch would otherwise make); none when there is none for path or it failed.
    // The preparation is used up either way; what is taken is freed by the caller's thread.
    std::optional<PreparedSwitch> take(const QString& path);
    void drop();
    // Waits until the preparation in flight, if any, has finished, telling it that it is
    // waited for.
    void settle();

private:
    QString path_;
    QFuture<std::shared_ptr<PreparedSwitch>> future_;
    std::shared_ptr<std::atomic_bool> hurry_;
    QTimer dropTimer_;
};

} // namespace tarven::editor
