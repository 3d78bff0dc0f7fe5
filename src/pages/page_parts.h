// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small parts the pages are built of: a control named by its design name, a panel without
// a frame, a column or a row without margins or spacing, the design's bold system font.
#include "platform/fonts.h"

#include <QBoxLayout>
#include <QFrame>

namespace tarven::pages {

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QFrame* panel(QWidget* parent, const char* name) {
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

inline QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

inline QHBoxLayout* row(QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

inline QFont systemBold() {
    return designFont(QStringLiteral("System"), 9, Weight::Bold);
}

} // namespace tarven::pages
