// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real window in a mod directory with its "&Edit" page shown, and ways to put a text or a
// file into the code editor as the workspace's loader leaves it.
#include "app/tform1.h"
#include "platform/controls/scintilla_edit.h"
#include "session/session.h"
#include "support/fixtures.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QTest>

namespace tarven::test {

class EditorPage {
public:
    EditorPage() : form_(dir_.path()) {
        form_->showManagerPage(TForm1::PageEdit);
        ui(form_).qcedit->setFocus();
    }
    TForm1* operator->() { return form_.operator->(); }
    FormFixture& fixture() { return form_; }
    ModDir& dir() { return dir_; }

    // Text into the editor with no file loaded ('\n' line breaks).
    void setText(const QString& text) { ui(form_).qcedit->setText(text); }

    // A file written to the mod directory and loaded into the editor as the file being edited.
    QString load(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.write(name, bytes);
        ui(form_).qcedit->loadFromFile(path);
        form_->session().editPath = path;
        form_->session().loadFailed = false;
        return path;
    }

    // Selects from anchor to position (editor positions, a line break counting two), either way.
    void select(int anchor, int position) {
        ScintillaEdit* edit = ui(form_).qcedit;
        edit->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                            static_cast<unsigned long>(edit->bytePosition(anchor)),
                            edit->bytePosition(position));
    }

    // The middle of a line of the editor, in its viewport's coordinates, for a real click.
    QPoint pointOfLine(int line, int column = 0) {
        ScintillaEdit* edit = ui(form_).qcedit;
        return edit->positionRect(edit->positionOfLine(line) + column).center();
    }

    // Types into an edit box and presses Enter, as a user would after clicking into it.
    static void typeAndEnter(QWidget* box, const QString& text) {
        box->setFocus();
        if (!text.isEmpty())
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private:
    ModDir dir_;
    FormFixture form_;
};

} // namespace tarven::test
