// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work the first frame does not need, run once that frame is on the screen.
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tarven {

// Calls run (in context's thread, not at all once context is gone) once the window's first
// frame is painted: the call is queued from the window's first paint event, so it runs after
// the whole frame, the children's paint and the flush included, as the first thing of the next
// turn of the event loop.
inline void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> run) {
    class Watch : public QObject {
    public:
        Watch(QWidget* window, QObject* context, std::function<void()> run)
            : QObject(window), context_(context), run_(std::move(run)) {
            window->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == parent() && event->type() == QEvent::Paint && run_) {
                watched->removeEventFilter(this);
                if (context_)
                    QMetaObject::invokeMethod(context_, std::move(run_), Qt::QueuedConnection);
                run_ = nullptr;
                deleteLater();
            }
            return false;
        }

    private:
        QPointer<QObject> context_;
        std::function<void()> run_;
    };
    new Watch(window, context, std::move(run));
}

} // namespace tarven
