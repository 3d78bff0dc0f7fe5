// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/go_page.h"

#include "platform/controls/edit_box.h"
#include "platform/fonts.h"
#include "platform/guard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarven::pages {

namespace {

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

GoPage::GoPage(QWidget* page) : QObject(page) {
    const QFont font = designFont(QStringLiteral("Lucida Console"), 9, Weight::Bold);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);

    // Each label stands above its edit box; the group's button stands right of its first box.
    auto field = [&](QGroupBox* group, QGridLayout* grid, int at, QLabel*& label,
                     const char* labelName, const char* caption, EditBox*& box, const char* boxName,
                     const QString& text) {
        label = named(new QLabel(QLatin1String(caption), group), labelName);
        label->setFont(font);
        box = named(new EditBox(text, group), boxName);
        box->setFont(font);
        grid->addWidget(label, at * 2, 0);
        grid->addWidget(box, at * 2 + 1, 0);
    };

    GroupBox1 = named(new QGroupBox(QStringLiteral("go"), page), "GroupBox1");
    GroupBox1->setFixedWidth(369);
    auto* grid1 = new QGridLayout(GroupBox1);
    field(GroupBox1, grid1, 0, winquake, "winquake", "winquake", namequake, "namequake",
          QStringLiteral("tq145"));
    go = named(new QPushButton(QStringLiteral("Go!"), GroupBox1), "go");
    grid1->addWidget(go, 1, 1);
    field(GroupBox1, grid1, 1, gamename, "gamename", "gamename", namemod, "namemod",
          QStringLiteral("tundra"));
    field(GroupBox1, grid1, 2, arg, "arg", "arg", argquake, "argquake", QString());
    field(GroupBox1, grid1, 3, dirquake, "dirquake", "path", quakepath, "quakepath",
          QStringLiteral("d:\\quake"));
    layout->addWidget(GroupBox1, 0, Qt::AlignLeft);

    GroupBox2 = named(new QGroupBox(QStringLiteral("qcc"), page), "GroupBox2");
    GroupBox2->setFixedWidth(369);
    auto* grid2 = new QGridLayout(GroupBox2);
    field(GroupBox2, grid2, 0, Label6, "Label6", "winqcc", nameqcc, "nameqcc",
          QStringLiteral("frikqcc"));
    Button6 = named(new QPushButton(QStringLiteral("QCC!"), GroupBox2), "Button6");
    grid2->addWidget(Button6, 1, 1);
    field(GroupBox2, grid2, 1, Label7, "Label7", "arg", argqcc, "argqcc", QString());
    layout->addWidget(GroupBox2, 0, Qt::AlignLeft);

    // Below the designed groups: where the programs named above are found. It shows with its
    // font once the first frame is painted (revealToolchain); its text is set from the start.
    // The label is selectable.
    toolcheck = named(new QLabel(page), "toolcheck");
    toolcheck->setTextFormat(Qt::PlainText);
    toolcheck->setTextInteractionFlags(Qt::TextSelectableByMouse);
    toolcheck->hide();
    layout->addWidget(toolcheck, 0, Qt::AlignLeft);
    layout->addStretch(1);

    connectGuarded(go, &QPushButton::clicked, page, [this] { emit goClicked(); });
    connectGuarded(Button6, &QPushButton::clicked, page, [this] { emit qccClicked(); });
    for (EditBox* box : {namequake, namemod, argquake, quakepath, nameqcc, argqcc})
        connectGuarded(box, &QLineEdit::textEdited, page, [this, box](const QString& text) {
            emit fieldEdited(box->objectName(), text);
        });
}

const QStringList& GoPage::fieldNames() {
    static const QStringList names = {QStringLiteral("namequake"), QStringLiteral("namemod"),
                                      QStringLiteral("argquake"),  QStringLiteral("quakepath"),
                                      QStringLiteral("nameqcc"),   QStringLiteral("argqcc")};
    return names;
}

EditBox* GoPage::fieldNamed(const QString& name) const {
    for (EditBox* box : {namequake, namemod, argquake, quakepath, nameqcc, argqcc}) {
        if (box->objectName() == name)
            return box;
    }
    return nullptr;
}

QString GoPage::field(const QString& name) const {
    const EditBox* box = fieldNamed(name);
    return box ? box->text() : QString();
}

void GoPage::setField(const QString& name, const QString& text) {
    if (EditBox* box = fieldNamed(name))
        box->setText(text);
}

void GoPage::showToolchain(const QString& lines) {
    toolcheck->setText(lines);
}

void GoPage::revealToolchain() {
    toolcheck->setFont(designFont(QStringLiteral("Lucida Console"), 8));
    toolcheck->show();
}

void GoPage::showCompiling(bool running, const QColor& idle) {
    Button6->setProperty("compiling", running);
    QPalette colours = Button6->palette();
    colours.setColor(QPalette::Button, running ? QColor(255, 214, 110) : idle);
    Button6->setPalette(colours);
}

void GoPage::pressGo() {
    go->click();
}

} // namespace tarven::pages
