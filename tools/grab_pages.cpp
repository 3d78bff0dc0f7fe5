// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the main window offscreen and saves one picture per page of the main notebook (and
// of the Help notebook), so a change to the layout can be looked at without a display.
//   grab_pages OUTPUT_DIR [WORKING_DIR [QC_FILE]]
// With a QC file of the working directory, that file is first switched to, as a double click
// in the QC list does.
#include "app/tform1.h"
#include "navigation/mod_index.h"
#include "pages/edit_page.h"
#include "platform/application.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarven::setApplicationNames();
    if (argc < 2) {
        qWarning("usage: grab_pages OUTPUT_DIR [WORKING_DIR]");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    if (argc > 2)
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));

    TForm1 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("grab_pages: the window was not exposed");
    if (argc > 3) {
        auto* qclista = window.findChild<tarven::FileListBox*>(QStringLiteral("qclista"));
        const auto found = qclista->findItems(QString::fromLocal8Bit(argv[3]), Qt::MatchExactly);
        if (!found.isEmpty()) {
            qclista->setCurrentItem(found.first());
            emit qclista->doubleClicked();
            QApplication::processEvents();
            window.grab().save(QStringLiteral("%1/switched.png").arg(out));
            // The symbol field of Ctrl+T over the editor, once the mod is indexed.
            for (int waited = 0; !window.modIndex()->isReady() && waited < 200; ++waited)
                QTest::qWait(100);
            window.findSymbol();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("t_"));
            QApplication::processEvents();
            window.grab().save(QStringLiteral("%1/symbolfind.png").arg(out));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The find bar over the editor with replace, and over the preview.
            window.editPage().editor().setFocus();
            QTest::keyClick(&window.editPage().editor(), Qt::Key_H, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("self"));
            QApplication::processEvents();
            window.grab().save(QStringLiteral("%1/findbar.png").arg(out));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            emit qclista->clicked();
            auto* veer = window.findChild<tarven::ScintillaEdit*>(QStringLiteral("veer"));
            veer->setFocus();
            QTest::keyClick(veer, Qt::Key_F, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("self"));
            QApplication::processEvents();
            window.grab().save(QStringLiteral("%1/seefind.png").arg(out));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    }
    auto* pages = window.findChild<tarven::Notebook*>(QStringLiteral("Manager"));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        window.grab().save(QStringLiteral("%1/page%2.png").arg(out).arg(page));
    }
    pages->setCurrentIndex(TForm1::PageHelp);
    auto* help = window.findChild<tarven::Notebook*>(QStringLiteral("TabbedNotebook2"));
    for (int page = 0; page < help->count(); ++page) {
        help->setCurrentIndex(page);
        QApplication::processEvents();
        window.grab().save(QStringLiteral("%1/help%2.png").arg(out).arg(page));
    }
    return 0;
}
