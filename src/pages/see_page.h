// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

class QWidget;

namespace tarven {
class ScintillaEdit;

namespace pages {

// The "&See" page: the preview `veer` of the file clicked in the QC list, wrapping, read-only
// to the user (it refuses edits itself: read-only would belong to its document, which it may
// share with the editor), framed while it shows the disk copy of the file being edited.
class SeePage : public QObject {
    Q_OBJECT
public:
    explicit SeePage(QWidget* page);

    // The view, for the rule of which document it shows (workspace::PreviewDocument) and for
    // the keys that act on the code view that shows (find, zoom).
    ScintillaEdit& preview() const { return *veer; }
    // The frame marks the disk copy of the file being edited.
    void markEditedFile(bool edited);
    // The view in the page's layout, done when the page first shows.
    void layOut();

private:
    QWidget* page_ = nullptr;
    ScintillaEdit* veer = nullptr;
};

} // namespace pages
} // namespace tarven
