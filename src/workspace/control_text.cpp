/*
 * Copies the document's raw text, which keeps no-break spaces as typed, and turns Qt's paragraph
 * and line separators into '\n'.
 */
#include "workspace/control_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace tarven::workspace {

QString plainTextOf(const QPlainTextEdit& control) {
    QString text = control.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return text;
}

} // namespace tarven::workspace
