// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/files_pane.h"

#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/fonts.h"
#include "platform/guard.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QVBoxLayout>

namespace tarven::pages {

namespace {

// The list of one page of the notebook, filling it.
FileListBox* listOn(QWidget* page, const QString& mask, const char* name, const QFont& font) {
    auto* list = new FileListBox(mask, page);
    list->setObjectName(QLatin1String(name));
    list->setFont(font);
    list->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return list;
}

QAction* item(QMenu* menu, const QString& text, const char* name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

FilesPane::FilesPane(QWidget* parent) {
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(129);
    setParent(Panel1);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);

    TabbedNotebook1 = new Notebook(Panel1);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    TabbedNotebook1->setToolTip(QStringLiteral("Qc files or General Files."));
    layout->addWidget(TabbedNotebook1);

    const QFont listFont = designFont(QStringLiteral("Tahoma"), 9, Weight::Bold);
    qclista = listOn(TabbedNotebook1->addPage(QStringLiteral("&QC"), QStringLiteral("QCPage")),
                     QStringLiteral("*.qc;*.src"), "qclista", listFont);
    qclista->setFrameShape(QFrame::Box);
    qclista->setFrameShadow(QFrame::Plain);
    qclista->setToolTip(QStringLiteral("Click->Save last & open new, DblClick->Save.. "));

    listado = listOn(TabbedNotebook1->addPage(QStringLiteral("&All"), QStringLiteral("AllPage")),
                     QStringLiteral("*.*"), "listado", listFont);
    listado->setToolTip(QStringLiteral("Can damage files, click only in text files!"));

    TabbedNotebook1->setCurrentIndex(0);
    buildPopupMenus(parent->window());

    // A click, and an arrow key that moves the selection (the list's change), both preview.
    connectGuarded(qclista, &FileListBox::clicked, Panel1, [this] { qclistaClick(); });
    connectGuarded(qclista, &FileListBox::changed, Panel1, [this] { qclistaClick(); });
    connectGuarded(qclista, &FileListBox::doubleClicked, Panel1, [this] { qclistaDblClick(); });
    connectGuarded(listado, &FileListBox::clicked, Panel1, [this] { listadoClick(); });
    connectGuarded(openwithnotepad1, &QAction::triggered, Panel1,
                   [this] { openwithnotepad1Click(); });
    connectGuarded(donewqc, &QAction::triggered, Panel1, [this] { emit createNewRequested(); });
    connectGuarded(deleteme, &QAction::triggered, Panel1, [this] { emit deleteRequested(); });
    connectGuarded(shellopen1, &QAction::triggered, Panel1, [this] { shellopen1Click(); });
    connectGuarded(ExploreFolder1, &QAction::triggered, Panel1, [this] { ExploreFolder1Click(); });
}

void FilesPane::buildPopupMenus(QWidget* owner) {
    PopupMenu1 = new QMenu(owner);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    openwithnotepad1 = item(PopupMenu1, QStringLiteral("open with notepad"), "openwithnotepad1");
    donewqc = item(PopupMenu1, QStringLiteral("create new"), "donewqc");
    deleteme = item(PopupMenu1, QStringLiteral("delete this"), "deleteme");
    qclista->setPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(owner);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    shellopen1 = item(PopupMenu2, QStringLiteral("&shell open"), "shellopen1");
    ExploreFolder1 = item(PopupMenu2, QStringLiteral("&Explore Folder"), "ExploreFolder1");
    listado->setPopupMenu(PopupMenu2);
}

QWidget* FilesPane::widget() const {
    return Panel1;
}

void FilesPane::setDirectory(const QString& directory) {
    qclista->setDirectory(directory);
    listado->setDirectory(directory);
}

void FilesPane::setAllMask(const QString& mask) {
    listado->setMask(mask);
}

void FilesPane::rereadLists(const QString& allMask) {
    // A list reads its directory only for a mask that differs from its own: switch and back.
    qclista->setMask(QStringLiteral("*.*"));
    qclista->repaint();
    qclista->setMask(QStringLiteral("*.qc;*.src"));
    qclista->repaint();
    // The All list ends under allMask, so it and the filter box never disagree.
    listado->setMask(allMask == QLatin1String("*.qc") ? QStringLiteral("*.*")
                                                      : QStringLiteral("*.qc"));
    listado->repaint();
    listado->setMask(allMask);
    listado->repaint();
}

namespace {

QStringList entriesOf(const FileListBox& list) {
    QStringList entries;
    entries.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        entries << list.item(i)->text();
    return entries;
}

} // namespace

QStringList FilesPane::qcEntries() const {
    return entriesOf(*qclista);
}

QStringList FilesPane::allEntries() const {
    return entriesOf(*listado);
}

QString FilesPane::qcFile() const {
    return qclista->FileName();
}

QString FilesPane::allFile() const {
    return listado->FileName();
}

bool FilesPane::selectQcEntry(const QString& shownName) {
    const QList<QListWidgetItem*> found = qclista->findItems(shownName, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    const QSignalBlocker quiet(qclista);
    qclista->setCurrentItem(found.first());
    return true;
}

bool FilesPane::accelerator(QChar letter, bool execute) {
    const int page = TabbedNotebook1->pageWithAccelerator(letter);
    if (page < 0)
        return false;
    if (execute) {
        TabbedNotebook1->setCurrentIndex(page);
        TabbedNotebook1->tabBar()->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

void FilesPane::qclistaClick() {
    const QString path = qclista->FileName();
    if (!path.isEmpty())
        emit previewRequested(path);
}

void FilesPane::qclistaDblClick() {
    emit openRequested(qclista->FileName());
}

void FilesPane::listadoClick() {
    emit allFileRequested(listado->FileName());
}

void FilesPane::openwithnotepad1Click() {
    emit openWithEditorRequested(qclista->FileName());
}

void FilesPane::shellopen1Click() {
    emit shellOpenRequested(listado->FileName());
}

void FilesPane::ExploreFolder1Click() {
    emit exploreFolderRequested(listado->FileName());
}

} // namespace tarven::pages
