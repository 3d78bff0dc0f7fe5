// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "session/kept_settings.h"

#include <QObject>

namespace tarven::session {

// What the user works on, without a widget: the window shows it and hands it the user's acts.
// One a window, living as long as it.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    KeptSettings& keptSettings() { return kept_; }
    const KeptSettings& keptSettings() const { return kept_; }

private:
    KeptSettings kept_;
};

} // namespace tarven::session
