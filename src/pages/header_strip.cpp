// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/header_strip.h"

#include "platform/fonts.h"
#include "platform/guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarven::pages {

HeaderStrip::HeaderStrip(QWidget* pane) : QObject(pane) {
    HeaderControl1 = new QFrame(pane);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setFixedHeight(22);
    HeaderControl1->setFrameShape(QFrame::NoFrame);
    HeaderControl1->setAutoFillBackground(true);
    auto* strip = new QHBoxLayout(HeaderControl1);
    strip->setContentsMargins(0, 3, 4, 3);
    strip->addStretch(1);
    qccarranca = new QPushButton(QStringLiteral("QCC!"), HeaderControl1);
    qccarranca->setObjectName(QStringLiteral("qccarranca"));
    qccarranca->setFont(designFont(QStringLiteral("Lucida Console"), 9, Weight::Bold));
    qccarranca->setFixedSize(58, 16);
    qccarranca->setToolTip(QStringLiteral("Run the QCC app."));
    strip->addWidget(qccarranca);

    compilestatus = new QLabel(HeaderControl1);
    compilestatus->setObjectName(QStringLiteral("compilestatus"));
    compilestatus->setTextFormat(Qt::PlainText);
    compilestatus->setFont(designFont(QStringLiteral("Lucida Console"), 8));
    compilestatus->setContentsMargins(4, 0, 4, 0);
    // A long line is cut, never widens the window; the hint holds it whole.
    compilestatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    strip->insertWidget(0, compilestatus, 100);

    connectGuarded(qccarranca, &QPushButton::clicked, HeaderControl1,
                   [this] { emit compileClicked(); });
}

QWidget* HeaderStrip::strip() const {
    return HeaderControl1;
}

void HeaderStrip::showCompileStatus(const QString& text, const QColor& colour) {
    compilestatus->setText(text);
    compilestatus->setToolTip(text);
    QPalette colours = compilestatus->palette();
    colours.setColor(QPalette::WindowText, colour);
    compilestatus->setPalette(colours);
}

void HeaderStrip::showCompiling(bool running, const QColor& idle) {
    qccarranca->setProperty("compiling", running);
    QPalette colours = qccarranca->palette();
    colours.setColor(QPalette::Button, running ? QColor(255, 214, 110) : idle);
    qccarranca->setPalette(colours);
}

void HeaderStrip::pressCompile() {
    qccarranca->click();
}

} // namespace tarven::pages
