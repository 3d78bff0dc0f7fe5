// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/snip_page.h"

#include "pages/page_parts.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/file_names.h"
#include "platform/guard.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarven::pages {

SnipPage::SnipPage(QWidget* page)
    : MemoPage(page, QStringLiteral("the snippet memo's text")), page_(page) {
    Panel4 = panel(page, "Panel4");
    Panel4->setFixedWidth(121);
    Panel10 = panel(Panel4, "Panel10");
    Panel10->setFixedHeight(51);
    salvaxss = named(new QPushButton(QStringLiteral("save as ..."), Panel10), "salvaxss");
    salvaxss->setToolTip(QStringLiteral("Save as *.snip file"));
    xxtfile = named(new EditBox(Panel10), "xxtfile");
    xxtfile->setToolTip(QStringLiteral("write here the name of snif file you want"));
    xxtfilebox = named(new FileListBox(QStringLiteral("*.snip"), Panel4), "xxtfilebox");
    xxtfilebox->setCursor(Qt::PointingHandCursor);
    xxtfilebox->setToolTip(QStringLiteral("The *.snip files in this dir. "));

    xxtcode = named(new Memo(page), "xxtcode");
    xxtcode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    xxtcode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    xxtcode->setToolTip(QStringLiteral("Change or copy the text of snip here."));
    watchMemo(xxtcode);

    connectGuarded(salvaxss, &QPushButton::clicked, page,
                   [this] { emit saveAsClicked(xxtfile->text()); });
    connectGuarded(xxtfilebox, &FileListBox::doubleClicked, page, [this] { xxtfileboxDblClick(); });
}

void SnipPage::layOut() {
    for (QWidget* w : {static_cast<QWidget*>(salvaxss), static_cast<QWidget*>(xxtfile),
                       static_cast<QWidget*>(xxtfilebox), static_cast<QWidget*>(xxtcode)})
        w->setFont(systemBold());
    xxtcode->setTabStopDistance(8.0 * xxtcode->fontMetrics().averageCharWidth());

    QVBoxLayout* block = column(Panel10);
    block->addWidget(salvaxss);
    block->addWidget(xxtfile);
    QVBoxLayout* left = column(Panel4);
    left->addWidget(Panel10);
    left->addWidget(xxtfilebox, 1);
    QHBoxLayout* layout = row(page_);
    layout->addWidget(Panel4);
    layout->addWidget(xxtcode, 1);
}

void SnipPage::setDirectory(const QString& directory) {
    xxtfilebox->setDirectory(directory);
}

void SnipPage::readFilesAnew() {
    xxtfilebox->readAnew();
}

QString SnipPage::salvaxssClick(const QString& name, const QString& directory) {
    QString saved;
    if (!name.isEmpty()) {
        // The working directory again: after it was removed and made anew, the old one (gone)
        // was still current.
        names::setCurrent(directory);
        try {
            const QString path = QDir(directory).filePath(name + QStringLiteral(".snip"));
            // Saved as named, over a snippet of that name as ever; a snippet read from this
            // file keeps its line breaks.
            xxtcode->saveToFile(path);
            saved = path;
            xxtfilebox->readAnew();
            log(QStringLiteral("Save snip!!: "));
        } catch (...) {
            log(QStringLiteral("Save fail!!: "));
        }
    }
    log(QStringLiteral("file: ") + name + QStringLiteral(".snip"));
    xxtfile->clear();
    return saved;
}

void SnipPage::xxtfileboxDblClick() {
    const QString path = xxtfilebox->FileName();
    if (!path.isEmpty())
        emit snippetChosen(path);
}

} // namespace tarven::pages
