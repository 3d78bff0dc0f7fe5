// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/switch_ahead.h"

#include "editor/colouring_runs.h"
#include "editor/index_filter.h"
#include "platform/run_then.h"

#include <QStringDecoder>
#include <utility>

namespace tarven::editor {

SwitchInput::SwitchInput(QByteArray crlfUtf8)
    : text(std::move(crlfUtf8)), plain(text.size(), Qt::Uninitialized) {
    // Room only: its pages are touched by the worker.
    looks.reserve(static_cast<std::size_t>(text.size()));
}

SwitchPrepared prepareSwitch(SwitchInput input, const std::atomic<bool>* stop) {
    const auto stopped = [stop] {
        return stop && stop->load(std::memory_order_relaxed);
    };
    // The plain text the editor gives (ScintillaEdit::plainText): each CR LF one '\n', decoded
    // into the room made for it (UTF-16 takes no more units than UTF-8 takes bytes).
    QString& plain = input.plain;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QChar* const begin = plain.data();
    const qsizetype n = decoder.appendToBuffer(begin, input.text) - begin;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (begin[i] == u'\r' && i + 1 < n && begin[i + 1] == u'\n')
            continue;
        begin[kept++] = begin[i];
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
    out.looks = loadedTextLooks(input.text.constData(), input.text.size(), colouring,
                                std::move(input.looks));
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
        [input = SwitchInput(std::move(crlfUtf8)), stop = stop_]() mutable {
            return prepareSwitch(std::move(input), stop.get());
        },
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
