// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, setting aside and re-listing the QuakeC files of the working directory.
#include "app/tform1.h"
#include "platform/file_names.h"

#include "pages/man_page.h"
#include "platform/controls/file_list_box.h"
#include "platform/error.h"
#include "session/session.h"
#include "workspace/new_files.h"

#include <QDir>
#include <QMessageBox>

using namespace tarven;

void TForm1::reenterWorkingDirectory() {
    names::setCurrent(workingDirectory());
}

void TForm1::create_newClick(const QString& typed) {
    // No catch: a name the file system refuses, or one already taken, ends in the default
    // error box and the lists stay as they are.
    // An empty name would make the hidden file ".qc", which no list shows.
    if (typed.isEmpty())
        throw TarvenError(
            QStringLiteral("Cannot create a file without a name: type its name in the field"));
    reenterWorkingDirectory();
    workspace::createNewFile(QDir(workingDirectory()).filePath(workspace::newQcFileName(typed)),
                             workspace::bannerText(typed));
    refreshLists();
}

void TForm1::donewqcClick(QObject* /*Sender*/) {
    create_newClick(manPage_->typedName());
}

void TForm1::deletemeClick(QObject* /*Sender*/) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Deleting file"),
                    QStringLiteral("Delete this file?"), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("deleteQuestion"));
    QString refused;
    const QString path = qclista->FileName();
    if (box.exec() == QMessageBox::Ok && !path.isEmpty()) {
        const bool edited = path == session().editPath;
        // The edited file goes aside with its latest text; a write that fails keeps it in place
        // (the log says why).
        if (edited && !autosaveEditor()) {
            refreshLists();
            return;
        }
        QString reason;
        if (workspace::setAside(path, &reason)) {
            // The editor lets go of the file, or the next autosave would write it back under its
            // old name.
            if (edited) {
                session().editPath.clear();
                setManagerCaption(PageEdit, QStringLiteral("&Edit"));
            }
        } else {
            refused = QStringLiteral("Cannot set aside %1: %2")
                          .arg(QDir::toNativeSeparators(path), reason);
        }
    }
    refreshLists();
    if (!refused.isEmpty())
        throw TarvenError(refused);
}

void TForm1::refreshLists() {
    // A list reads its directory only for a mask that differs from its own: switch and back.
    qclista->setMask(QStringLiteral("*.*"));
    qclista->repaint();
    qclista->setMask(QStringLiteral("*.qc;*.src"));
    qclista->repaint();
    // The All list ends under the mask its filter box shows, so the two never disagree.
    const QString shown = manPage_->mask();
    listado->setMask(shown == QLatin1String("*.qc") ? QStringLiteral("*.*")
                                                    : QStringLiteral("*.qc"));
    listado->repaint();
    listado->setMask(shown);
    listado->repaint();
}
