// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the QC switch in the real window, so that a test can run it as another user:
//   qc_autosave_helper DIR NAME TEXT
// starts the window in DIR, switches to NAME, puts TEXT at the start of the editor, presses
// "refresh" (autosave and load again) and prints the console log's lines, one a line.
#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/scintilla_edit.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4)
        return 64;
    QDir::setCurrent(args.at(1));
    TForm1 form;
    form.show();
    const QList<QListWidgetItem*> items = ui(form).qclista->findItems(args.at(2), Qt::MatchExactly);
    if (items.isEmpty())
        return 65;
    ui(form).qclista->setCurrentItem(items.first());
    ui(form).refresh->click();
    ui(form).qcedit->setSelStart(0);
    ui(form).qcedit->setSelText(args.at(3));
    ui(form).refresh->click();
    std::fputs(form.findChild<tarven::Memo*>(QStringLiteral("log"))
                   ->toPlainText()
                   .toLocal8Bit()
                   .constData(),
               stdout);
    return 0;
}
