// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace tarven::pages {

// The strip over the pages (`HeaderControl1`): the line about the compile and the game start
// (`compilestatus`), and "QCC!" (`qccarranca`) at its right end.
class HeaderStrip : public QObject {
    Q_OBJECT
public:
    // Made in the right pane; the window places strip() over the pages.
    explicit HeaderStrip(QWidget* pane);
    QWidget* strip() const;

    // The line says text in colour (the window's text, or the failure colour).
    void showCompileStatus(const QString& text, const QColor& colour);
    // "QCC!" in the colour of a running compile, or back in idle.
    void showCompiling(bool running, const QColor& idle);
    // F7, Ctrl+B: as a click on "QCC!".
    void pressCompile();

signals:
    void compileClicked();

private:
    QFrame* HeaderControl1 = nullptr;
    QPushButton* qccarranca = nullptr;
    QLabel* compilestatus = nullptr;
};

} // namespace tarven::pages
