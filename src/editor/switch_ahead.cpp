// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/switch_ahead.h"

#include "editor/colouring_runs.h"
#include "editor/index_filter.h"
#include "platform/run_then.h"

#include <utility>

namespace tarven::editor {

SwitchPrepared prepareSwitch(const QByteArray& crlfUtf8, const std::atomic<bool>* stop) {
    const auto stopped = [stop] {
        return stop && stop->load(std::memory_order_relaxed);
    };
    // The plain text the editor gives (ScintillaEdit::plainText): each CR LF one '\n'.
    QString plain = QString::fromUtf8(crlfUtf8);
    QChar* d = plain.data();
    const qsizetype n = plain.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            continue;
        d[kept++] = d[i];
    }
    plain.truncate(kept);

    SwitchPrepared out;
    if (stopped())
        return out;
    out.index = definitionIndex(plain);
    if (stopped())
        return {};
    const Colouring colouring = colourRanges(plain);
    if (stopped())
        return {};
    out.last = colouring.last;
    out.looks = ScintillaEdit::looksOf(crlfUtf8.constData(), crlfUtf8.size(),
                                       loadedTextRuns(colouring, int(plain.size())));
    return out;
}

SwitchAhead::SwitchAhead(QObject* parent) : QObject(parent) {
    pool_.setObjectName(QStringLiteral("switch ahead"));
    pool_.setMaxThreadCount(1);
}

SwitchAhead::~SwitchAhead() {
    pool_.waitForDone();
}

quint64 SwitchAhead::prepare(QByteArray crlfUtf8) {
    drop();
    const quint64 generation = generation_;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    runThen(
        pool_, this,
        [text = std::move(crlfUtf8), stop = stop_] { return prepareSwitch(text, stop.get()); },
        [this, generation](SwitchPrepared prepared) {
            // A text replaced while it was prepared: its result is no one's.
            if (generation != generation_)
                return;
            result_ = std::move(prepared);
            emit this->prepared(generation);
        });
    return generation;
}

void SwitchAhead::drop() {
    if (stop_)
        stop_->store(true, std::memory_order_relaxed);
    stop_.reset();
    ++generation_;
    result_.reset();
}

std::optional<SwitchPrepared> SwitchAhead::take(quint64 generation) {
    if (generation != generation_ || !result_)
        return std::nullopt;
    std::optional<SwitchPrepared> out = std::move(result_);
    result_.reset();
    return out;
}

} // namespace tarven::editor
