// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up floor: a plain Qt program that paints the main window's first frame and nothing
// else. The same widgets are visible (the left notebook with the QC list of the working
// directory, the header strip with its button, Manager's row of tabs and the "&GO!" page), with
// the same texts, fonts, sizes and frames; it has no handlers, no other page and no state.
#include "platform/fonts.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

class PlainFirstFrame : public QMainWindow {
public:
    PlainFirstFrame() {
        using tarven::designFont;
        using tarven::Weight;
        setWindowTitle(QStringLiteral(":: T A R V E N :: - ") +
                       QDir::toNativeSeparators(QDir::currentPath()));
        setFont(designFont(QStringLiteral("MS Sans Serif"), 8));
        auto* central = new QWidget(this);
        setCentralWidget(central);
        auto* panes = new QHBoxLayout(central);
        panes->setContentsMargins(0, 0, 0, 0);
        panes->setSpacing(0);

        auto* left = new QFrame(central);
        left->setFixedWidth(129);
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        auto* files = new QTabWidget(left);
        // Made without a parent: addTab takes it over.
        auto* qcPage = new QWidget;
        files->addTab(qcPage, QStringLiteral("&QC"));
        files->addTab(new QWidget, QStringLiteral("&All"));
        auto* list = new QListWidget(qcPage);
        list->setFont(designFont(QStringLiteral("Tahoma"), 9, Weight::Bold));
        list->setFrameShape(QFrame::Box);
        list->setFrameShadow(QFrame::Plain);
        // Lets the view measure one row and use its size for the rest, which counts in a long
        // list.
        list->setUniformItemSizes(true);
        // Sorted without regard to case. In the start-up benchmark's directory every third of the
        // 500 files ends in .qc, so 167 entries are listed.
        list->addItems(QDir().entryList({QStringLiteral("*.qc"), QStringLiteral("*.src")},
                                        QDir::Files, QDir::Name | QDir::IgnoreCase));
        auto* qcLayout = new QVBoxLayout(qcPage);
        qcLayout->setContentsMargins(0, 0, 0, 0);
        qcLayout->addWidget(list);
        leftLayout->addWidget(files);
        panes->addWidget(left);

        auto* right = new QFrame(central);
        auto* rightLayout = new QVBoxLayout(right);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        rightLayout->setSpacing(0);
        auto* header = new QFrame(right);
        header->setFixedHeight(22);
        header->setAutoFillBackground(true);
        auto* strip = new QHBoxLayout(header);
        // The 3 pixels above and below leave 16 of the header's 22, just the button's fixed
        // height.
        strip->setContentsMargins(0, 3, 4, 3);
        strip->addStretch(1);
        auto* qcc = new QPushButton(QStringLiteral("QCC!"), header);
        qcc->setFont(designFont(QStringLiteral("Lucida Console"), 9, Weight::Bold));
        qcc->setFixedSize(58, 16);
        strip->addWidget(qcc);
        rightLayout->addWidget(header);

        auto* manager = new QTabWidget(right);
        manager->setUsesScrollButtons(true);
        manager->setElideMode(Qt::ElideNone);
        // The order of the tabs matters: these five take indexes 0 to 4, so the "&GO!" page added
        // next gets 5, the index made current below.
        for (const char* caption : {"&Man", "&Edit", "&See", "&Snip", "&Cmd"})
            manager->addTab(new QWidget, QLatin1String(caption));
        auto* go = new QWidget;
        manager->addTab(go, QStringLiteral("&GO!"));
        manager->addTab(new QWidget, QStringLiteral("&Help"));
        manager->addTab(new QWidget, QStringLiteral("&Results"));
        manager->setCurrentIndex(5);
        rightLayout->addWidget(manager, 1);
        // The only pane with a stretch, so it takes what the fixed left one leaves: 887 - 129 =
        // 758 pixels at the starting size.
        panes->addWidget(right, 1);

        const QFont font = designFont(QStringLiteral("Lucida Console"), 9, Weight::Bold);
        auto* page = new QVBoxLayout(go);
        page->setContentsMargins(4, 4, 4, 4);
        // Makes one titled box on the page, with a caption and an edit for each pair; it captures
        // by reference and is only called within this constructor.
        auto group = [&](const char* title, const char* button,
                         std::initializer_list<std::pair<const char*, const char*>> fields) {
            auto* box = new QGroupBox(QLatin1String(title), go);
            box->setFixedWidth(369);
            auto* grid = new QGridLayout(box);
            int at = 0;
            for (const auto& [label, text] : fields) {
                auto* caption = new QLabel(QLatin1String(label), box);
                caption->setFont(font);
                auto* edit = new QLineEdit(QLatin1String(text), box);
                edit->setFont(font);
                // Each field takes two rows, its caption above its edit: the fourth, "path", has
                // at = 3 and so rows 6 and 7.
                grid->addWidget(caption, at * 2, 0);
                grid->addWidget(edit, at * 2 + 1, 0);
                ++at;
            }
            // Row 1 is the first field's edit, so the button stands to the right of it.
            grid->addWidget(new QPushButton(QLatin1String(button), box), 1, 1);
            page->addWidget(box, 0, Qt::AlignLeft);
        };
        group("go", "Go!",
              {{"winquake", "tq145"}, {"gamename", "tundra"}, {"arg", ""}, {"path", "d:\\quake"}});
        group("qcc", "QCC!", {{"winqcc", "frikqcc"}, {"arg", ""}});
        // Takes the spare height below the boxes, which keeps them at the top.
        page->addStretch(1);

        // The in-process empty window is given this size too, so both paint the same area. Set
        // before the window is shown, it spares a second layout.
        resize(887, 556);
        move(190, 114);
    }
};
