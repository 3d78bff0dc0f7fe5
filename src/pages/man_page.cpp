// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/man_page.h"

#include "pages/page_parts.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/drive_combo_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/memo.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "workspace/new_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarven::pages {

ManPage::ManPage(QWidget* page)
    : MemoPage(page, QStringLiteral("the Man memo's text")), page_(page) {
    Panel7 = panel(page, "Panel7");
    Panel7->setFixedWidth(120);
    Panel8 = panel(Panel7, "Panel8");
    Panel8->setFixedHeight(152);
    drive = named(new DriveComboBox(Panel8), "drive");
    auto_ = named(new QCheckBox(QStringLiteral("autosave edit"), Panel8), "auto");
    auto_->setChecked(true);
    auto_->setToolTip(QStringLiteral("The main swich. Not touch!"));
    salvaman = named(new QPushButton(QStringLiteral("Save Man -->"), Panel8), "salvaman");
    salvaman->setToolTip(QStringLiteral("Save the right panel as the \"all\" selected file."));
    create_new = named(new QPushButton(QStringLiteral("Create New"), Panel8), "create_new");
    newqc = named(new EditBox(Panel8), "newqc");
    FilterComboBox1 = named(new FilterComboBox(Panel8), "FilterComboBox1");
    FilterComboBox1->setFilter(QStringLiteral(
        "All files (*.*)|*.*|Proyect SRC.|progs.src|Text files.|*.txt|Web Docs.|*.htm*"));
    dir = named(new DirectoryListBox(Panel7), "dir");
    dir->setToolTip(QStringLiteral("Select the dir you want to work, here."));

    test = named(new Memo(page), "test");
    test->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    test->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    test->viewport()->setCursor(Qt::ArrowCursor);
    watchMemo(test);

    connectGuarded(drive, &DriveComboBox::changed, page, [this] { driveChange(); });
    connectGuarded(dir, &DirectoryListBox::changed, page, [this] { dirChange(); });
    connectGuarded(FilterComboBox1, &QComboBox::activated, page,
                   [this] { emit maskChosen(FilterComboBox1->mask()); });
    connectGuarded(salvaman, &QPushButton::clicked, page, [this] { emit saveClicked(); });
    connectGuarded(create_new, &QPushButton::clicked, page,
                   [this] { emit createNewClicked(newqc->text()); });
}

void ManPage::layOut() {
    salvaman->setFont(designFont(QStringLiteral("Arial"), 9));
    test->setFont(systemBold());
    // Tab stops every eight average characters, as in the platform's own edit control (Qt's
    // default of 80 pixels indents code much further).
    test->setTabStopDistance(8.0 * test->fontMetrics().averageCharWidth());

    QVBoxLayout* block = column(Panel8);
    block->setSpacing(2);
    for (QWidget* w : {static_cast<QWidget*>(drive), static_cast<QWidget*>(auto_),
                       static_cast<QWidget*>(salvaman), static_cast<QWidget*>(create_new),
                       static_cast<QWidget*>(newqc), static_cast<QWidget*>(FilterComboBox1)})
        block->addWidget(w);
    block->addStretch(1);
    QVBoxLayout* left = column(Panel7);
    left->addWidget(Panel8);
    left->addWidget(dir, 1);
    QHBoxLayout* layout = row(page_);
    layout->addWidget(Panel7);
    layout->addWidget(test, 1);
}

QString ManPage::directory() const {
    return dir->directory();
}

void ManPage::takeCurrentDirectory() {
    dir->takeCurrentDirectory();
    drive->showDriveOf(dir->directory());
}

bool ManPage::autosave() const {
    return auto_->isChecked();
}

void ManPage::setAutosave(bool on) {
    auto_->setChecked(on);
}

QString ManPage::mask() const {
    return FilterComboBox1->mask();
}

QString ManPage::typedName() const {
    return newqc->text();
}

void ManPage::salvamanClick(const QString& manPath) {
    if (manPath.isEmpty())
        return;
    saveBack(manPath);
}

void ManPage::create_newClick(const QString& typed) {
    // An empty name would make the hidden file ".qc", which no list shows.
    if (typed.isEmpty())
        throw TarvenError(
            QStringLiteral("Cannot create a file without a name: type its name in the field"));
    // The working directory again: after it was removed and made anew, the old one (gone)
    // was still current.
    names::setCurrent(directory());
    workspace::createNewFile(QDir(directory()).filePath(workspace::newQcFileName(typed)),
                             workspace::bannerText(typed));
}

void ManPage::driveChange() {
    dir->setDrive(drive->drive());
}

void ManPage::dirChange() {
    drive->showDriveOf(dir->directory());
    emit directoryChanged(dir->directory());
}

} // namespace tarven::pages
