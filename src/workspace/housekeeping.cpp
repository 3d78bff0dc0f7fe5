// Creating, setting aside and re-listing the QuakeC files of the working directory.
#include "app/tform1.h"

#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/filter_combo_box.h"
#include "workspace/new_files.h"

#include <QMessageBox>

using namespace tarven;

void TForm1::create_newClick(QObject* /*Sender*/) {
    // No catch: a name the file system refuses, or one already taken, ends in the default
    // error box and the lists stay as they are.
    const QString typed = newqc->text();
    workspace::createNewFile(workspace::newQcFileName(typed), workspace::bannerText(typed));
    refreshLists();
}

void TForm1::donewqcClick(QObject* Sender) {
    create_newClick(Sender);
}

void TForm1::deletemeClick(QObject* /*Sender*/) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Deleting file"),
                    QStringLiteral("Delete this file?"), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("deleteQuestion"));
    if (box.exec() == QMessageBox::Ok)
        workspace::setAside(qclista->FileName()); // a rename that fails changes nothing, silently
    refreshLists();
}

void TForm1::refreshLists() {
    // A list reads its directory only for a mask that differs from its own: switch and back.
    qclista->setMask(QStringLiteral("*.*"));
    qclista->repaint();
    qclista->setMask(QStringLiteral("*.qc;*.src"));
    qclista->repaint();
    // The All list ends under the mask its filter box shows, so the two never disagree.
    const QString shown = FilterComboBox1->mask();
    listado->setMask(shown == QLatin1String("*.qc") ? QStringLiteral("*.*")
                                                    : QStringLiteral("*.qc"));
    listado->repaint();
    listado->setMask(shown);
    listado->repaint();
}
