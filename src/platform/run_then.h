// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work for a pool whose result comes back to a thread of objects: the one hand-off the index
// and the compile follower use, so a result never reaches an object from a worker's thread.
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace tarven {

// Runs work on the pool and hands its result to then() on the owner's thread; nothing is
// handed when the owner is gone by then (the watcher goes with it).
template <class Work, class Then>
void runThen(QThreadPool& pool, QObject* owner, Work&& work, Then&& then) {
    using Result = decltype(work());
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, then = std::forward<Then>(then)]() mutable {
                         then(watcher->result());
                         watcher->deleteLater();
                     });
    watcher->setFuture(QtConcurrent::run(&pool, std::forward<Work>(work)));
}

} // namespace tarven
