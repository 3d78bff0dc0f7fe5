// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/caret_status_text.h"

#include "platform/paths.h"

namespace tarven::editor {

QString caretStatusText(int caretLine, int lineCount) {
    // Widening before the addition keeps the largest int from overflowing.
    return QStringLiteral("[%1/%2]").arg(qint64(caretLine) + 1).arg(qint64(lineCount) + 1);
}

QString editMarkerCaption(const QString& editPath) {
    return QStringLiteral("[ &Edit ") + paths::fileNamePart(editPath) + u']';
}

QString editCaption(const QString& editPath) {
    return QStringLiteral("&Edit ") + paths::fileNamePart(editPath);
}

} // namespace tarven::editor
