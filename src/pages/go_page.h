// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tarven {
class EditBox;

namespace pages {

// The "&GO!" page: the group "go" (the engine `namequake` with "Go!", the mod `namemod`, its
// arguments `argquake`, the engine's folder `quakepath`), the group "qcc" (the compiler
// `nameqcc` with "QCC!", its arguments `argqcc`) and, below them, where the programs named
// there are found (`toolcheck`). It lives on the window's "GoPage" tab.
class GoPage : public QObject {
    Q_OBJECT
public:
    explicit GoPage(QWidget* page);

    // The fields by their design names, in the page's order: the names the kept settings use.
    static const QStringList& fieldNames();
    // A field's text; empty for a name that is no field.
    QString field(const QString& name) const;
    // Sets a field's text from the program: no edit is reported.
    void setField(const QString& name, const QString& text);
    // Where the named programs are, one line each.
    void showToolchain(const QString& lines);
    // The tool check's font and the label itself, once the window's first frame is painted: the
    // first frame is the window as designed, and this font, which nothing else draws, costs a
    // font engine to load.
    void revealToolchain();
    // "QCC!" in the colour of a running compile, or back in idle.
    void showCompiling(bool running, const QColor& idle);
    // F5: as a click on "Go!".
    void pressGo();

signals:
    void goClicked();
    void qccClicked();
    // The user changed a field's text (never the program).
    void fieldEdited(const QString& name, const QString& text);

private:
    EditBox* fieldNamed(const QString& name) const;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* winquake = nullptr;
    EditBox* namequake = nullptr;
    QPushButton* go = nullptr;
    QLabel* gamename = nullptr;
    EditBox* namemod = nullptr;
    QLabel* arg = nullptr;
    EditBox* argquake = nullptr;
    QLabel* dirquake = nullptr;
    EditBox* quakepath = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label6 = nullptr;
    EditBox* nameqcc = nullptr;
    QPushButton* Button6 = nullptr;
    QLabel* Label7 = nullptr;
    EditBox* argqcc = nullptr;
    QLabel* toolcheck = nullptr;
};

} // namespace pages
} // namespace tarven
