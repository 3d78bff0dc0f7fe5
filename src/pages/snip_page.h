// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/memo_page.h"

class QFrame;
class QPushButton;
class QWidget;

namespace tarven {
class EditBox;
class FileListBox;

namespace pages {

// The "&Snip" page: left, the panel `Panel4` with the block `Panel10` ("save as ..." `salvaxss`
// over the name field `xxtfile`) over the list of the working directory's .snip files
// `xxtfilebox`; right, the snippet memo `xxtcode`. It lives on the window's "SnipPage" tab.
class SnipPage : public MemoPage {
    Q_OBJECT
public:
    // Makes every control with its final parent, texts and state; the layout and fonts come
    // with layOut.
    explicit SnipPage(QWidget* page);
    // The layout and fonts, made when the page first shows.
    void layOut();

    // The list shows the .snip files of directory.
    void setDirectory(const QString& directory);
    // The list reads its directory again (a snippet was saved).
    void readFilesAnew();
    // "save as ...": the memo saved as name + ".snip" in directory (over a snippet of that
    // name), the list read again, the name field emptied. The file saved to; empty when there
    // was no name or the save failed (logged either way).
    QString salvaxssClick(const QString& name, const QString& directory);

signals:
    // "save as ...", with the name typed (without ".snip"; empty when none was).
    void saveAsClicked(const QString& name);
    // A double click on a snippet of the list: its file is to load into the memo.
    void snippetChosen(const QString& path);

private:
    void xxtfileboxDblClick();

    QWidget* page_ = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel10 = nullptr;
    QPushButton* salvaxss = nullptr;
    EditBox* xxtfile = nullptr;
    FileListBox* xxtfilebox = nullptr;
    Memo* xxtcode = nullptr;
};

} // namespace pages
} // namespace tarven
