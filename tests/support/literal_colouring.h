#pragma once
// The colouring passes exactly as written, occurrence by occurrence on the editor itself: one
// search, one selection and one format change for each occurrence. The reference that the fast
// colouring is checked against, and the slow figure it is measured against.
#include "platform/controls/rich_edit.h"

#include <QStringList>

namespace tarven::test {

inline void literalResetColor(RichEdit& edit) {
    edit.setSelStart(0);
    edit.setSelLength(edit.textLength());
    edit.setSelectionColor(QColor(0, 0, 0));
}

inline void literalSyntaxColour(RichEdit& edit) {
    const int length = edit.textLength();
    for (const QString& word : {QStringLiteral("void"), QStringLiteral("string"), QStringLiteral("float"),
                                QStringLiteral("vector"), QStringLiteral("entity")}) {
        int p = edit.findText(word, 0, length);
        while (p >= 0) {
            edit.setSelStart(p);
            edit.setSelLength(static_cast<int>(word.size()));
            edit.setSelectionBold();
            p = edit.findText(word, p + edit.SelLength(), length);
        }
    }
    const auto commentPass = [&edit, length](const QString& open, const QString& close) {
        int p = edit.findText(open, 0, length);
        while (p >= 0) {
            edit.setSelStart(p);
            const int q = edit.findText(close, p, length);
            edit.setSelLength(q >= 0 ? q + 2 - p : length - p);
            edit.setSelectionColor(QColor(0, 128, 0));
            p = edit.findText(open, p + edit.SelLength(), length);
        }
    };
    commentPass(QStringLiteral("//"), QStringLiteral("\r"));
    commentPass(QStringLiteral("/*"), QStringLiteral("*/"));
    edit.setFocus();
}

} // namespace tarven::test
