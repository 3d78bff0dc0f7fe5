// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a place in a file: a compiler's message, a definition, a hit of a search.
#include "app/tform1.h"
#include "pages/edit_page.h"

#include "platform/controls/scintilla_edit.h"
#include "platform/paths.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

void TForm1::openLocation(const QString& path, int line, int column) {
    if (path.isEmpty())
        return;
    // Alt+Left comes back here.
    rememberPlace();
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (session().editPath.isEmpty() || !tarven::paths::sameFileName(file, session().editPath)) {
        if (!switchEditorTo(file, this))
            return;
    } else {
        showManagerPage(PageEdit);
    }
    // Lines and columns count from 1, as compilers count; the editor's lines from 0.
    const int lines = qcedit->lineCount();
    const int target = std::clamp(line - 1, 0, std::max(lines - 1, 0));
    int position = qcedit->positionOfLine(target);
    if (column > 1)
        position += std::min(column - 1, int(qcedit->lineText(target).size()));
    qcedit->setSelStart(position);
    // The line in the middle of the view, not at its edge, so what leads to it shows too.
    qcedit->centerCaret();
    qcedit->setFocus(Qt::OtherFocusReason);
    // The jump moves the caret without the editor's key and mouse handlers, which write the
    // status: without this it would still tell the line and count of the place left behind.
    editPage_->showCaretStatus();
}
