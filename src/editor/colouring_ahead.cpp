// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/colouring_ahead.h"

#include "app/tform1.h"
#include "editor/index_filter.h"
#include "platform/controls/definition_box.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace tarven::editor {

namespace {
const QColor black(0, 0, 0);
const QColor green(0, 128, 0);
} // namespace

std::vector<FormatRun> colouringRuns(const Colouring& colouring) {
    std::vector<FormatRun> runs;
    runs.reserve(colouring.bold.size() + colouring.green.size());
    for (const Span& span : colouring.bold)
        runs.push_back({span.start, span.length, true, QColor()});
    for (const Span& span : colouring.green)
        runs.push_back({span.start, span.length, false, green});
    return runs;
}

std::vector<FormatRun> resetRuns(int characterCount) {
    return {{0, characterCount, false, black}};
}

std::shared_ptr<PreparedSwitch>
prepareSwitch(const QString& path, const DocumentSettings& settings, QThread* target,
              const std::shared_ptr<const std::atomic_bool>& hurry) {
    auto prepared = std::make_shared<PreparedSwitch>();
    try {
        prepared->document = std::make_unique<PreparedDocument>(path, settings);
    } catch (...) {
        return {};
    }
    PreparedDocument& document = *prepared->document;
    // The text as read feeds the index and the colouring: no copy of the document's text. They
    // are made on other threads while this one fills the document.
    const QString& text = document.text();
    QFuture<Colouring> colouring = QtConcurrent::run([text] { return colourRanges(text); });
    QFuture<QStringList> index = QtConcurrent::run([text] { return definitionIndex(text); });
    document.insertPlainText();
    // resetColor's black over all, then the colouring's runs over it, as the switch merges them.
    document.mergeFormats(resetRuns(document.characterCount()));
    // result() hands out a copy of the colouring: taken once.
    const Colouring coloured = colouring.result();
    document.mergeFormats(colouringRuns(coloured));
    prepared->lastColoured = coloured.last;
    // Off the double click's path while nobody waits yet; once the switch waits, its own thread
    // is as fast at it.
    document.prepareLayout(*hurry);
    prepared->index = index.result();
    document.finish(target);
    return prepared;
}

SwitchAhead::SwitchAhead(QObject* parent) : QObject(parent) {
    dropTimer_.setSingleShot(true);
    connect(&dropTimer_, &QTimer::timeout, this, &SwitchAhead::drop);
}

namespace {

// Moves a finished preparation out of its future, so that it is freed on the calling thread. The
// future's results are freed by whichever thread lets go of the future last, which may be the
// pool's thread (it lets go just after it reported the end): a document the worker gave to this
// thread must never be deleted there.
std::optional<PreparedSwitch> takeFinished(const QFuture<std::shared_ptr<PreparedSwitch>>& future) {
    if (!future.isValid() || !future.isFinished() || future.isCanceled() ||
        future.resultCount() == 0)
        return std::nullopt;
    try {
        const std::shared_ptr<PreparedSwitch> prepared = future.result();
        if (!prepared)
            return std::nullopt;
        return std::move(*prepared);
    } catch (...) {
        // The preparation failed; the switch loads the file as ever.
        return std::nullopt;
    }
}

} // namespace

SwitchAhead::~SwitchAhead() {
    // The worker holds nothing of the window, but its documents must be freed on this thread,
    // before the program ends: dropped ones too.
    settle();
    takeFinished(future_);
    for (auto* dropped : findChildren<QFutureWatcher<std::shared_ptr<PreparedSwitch>>*>()) {
        dropped->waitForFinished();
        takeFinished(dropped->future());
    }
}

void SwitchAhead::start(const QString& path, const DocumentSettings& settings) {
    if (path != path_ || future_.isCanceled() || !future_.isValid()) {
        drop();
        path_ = path;
        hurry_ = std::make_shared<std::atomic_bool>(false);
        future_ = QtConcurrent::run(prepareSwitch, path, settings, QThread::currentThread(),
                                    std::shared_ptr<const std::atomic_bool>(hurry_));
    }
    // From the end of the press's own handling (its preview can take long): the double click
    // that completes it arrives within the interval of the press.
    QMetaObject::invokeMethod(
        this,
        [this] { dropTimer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval()); },
        Qt::QueuedConnection);
}

std::optional<PreparedSwitch> SwitchAhead::take(const QString& path) {
    if (path.isEmpty() || path != path_ || !future_.isValid())
        return std::nullopt;
    settle();
    std::optional<PreparedSwitch> prepared = takeFinished(future_);
    path_.clear();
    future_ = {};
    dropTimer_.stop();
    return prepared;
}

void SwitchAhead::settle() {
    if (hurry_)
        hurry_->store(true, std::memory_order_relaxed);
    future_.waitForFinished();
}

void SwitchAhead::drop() {
    dropTimer_.stop();
    path_.clear();
    if (!future_.isValid())
        return;
    // Nobody takes it: what is left to do is work for nothing.
    hurry_->store(true, std::memory_order_relaxed);
    if (future_.isFinished()) {
        takeFinished(future_);
        future_ = {};
        return;
    }
    // Still building: the result is let go here, on this thread, when it comes.
    auto* watcher = new QFutureWatcher<std::shared_ptr<PreparedSwitch>>(this);
    connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher] {
        takeFinished(watcher->future());
        watcher->deleteLater();
    });
    watcher->setFuture(future_);
    future_ = {};
}

} // namespace tarven::editor

void TForm1::prepareEditorFor(const QString& path) {
    if (path.isEmpty())
        return;
    if (!ahead_)
        ahead_ = new tarven::editor::SwitchAhead(this);
    // The document takes the editor's font, which comes with the page's layout.
    layOutPage(PageEdit);
    ahead_->start(path, qcedit->documentSettings());
}

void TForm1::settlePreparedEditor() {
    if (ahead_)
        ahead_->settle();
}

std::optional<tarven::text::LoadedFile> TForm1::adoptPreparedEditor(const QString& path) {
    if (!ahead_)
        return std::nullopt;
    const std::optional<tarven::editor::PreparedSwitch> prepared = ahead_->take(path);
    if (!prepared || prepared->document->changedOnDisk() || !qcedit->adopt(*prepared->document))
        return std::nullopt;
    com->setEntries(prepared->index);
    // The selections resetColor and the colouring leave, in their order, so that the view ends
    // where theirs does.
    qcedit->setSelStart(0);
    qcedit->setSelLength(qcedit->textLength());
    if (prepared->lastColoured) {
        const int start = qcedit->fromDocumentPosition(prepared->lastColoured->start);
        qcedit->setSelStart(start);
        qcedit->setSelLength(qcedit->fromDocumentPosition(prepared->lastColoured->end()) - start);
    }
    qcedit->setFocus();
    return prepared->document->loaded();
}
