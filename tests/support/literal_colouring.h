// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colouring passes exactly as written, occurrence by occurrence on the editor itself: one
// search, one selection and one format change for each occurrence. The reference that the fast
// colouring is checked against, and the slow figure it is measured against. afterSelection, if
// given, runs after every selection the passes make (a benchmark paints there).
#include "platform/controls/scintilla_edit.h"

#include <QStringList>
#include <functional>

namespace tarven::test {

using AfterSelection = std::function<void()>;

inline void literalResetColor(ScintillaEdit& edit, const AfterSelection& afterSelection = {}) {
    edit.setSelStart(0);
    edit.setSelLength(edit.textLength());
    if (afterSelection)
        afterSelection();
    edit.setSelectionColor(QColor(0, 0, 0));
}

inline void literalSyntaxColour(ScintillaEdit& edit, const AfterSelection& afterSelection = {}) {
    const int length = edit.textLength();
    for (const QString& word :
         {QStringLiteral("void"), QStringLiteral("string"), QStringLiteral("float"),
          QStringLiteral("vector"), QStringLiteral("entity")}) {
        int p = edit.findText(word, 0, length);
        while (p >= 0) {
            edit.setSelStart(p);
            edit.setSelLength(static_cast<int>(word.size()));
            if (afterSelection)
                afterSelection();
            edit.setSelectionBold();
            p = edit.findText(word, p + edit.SelLength(), length);
        }
    }
    const auto commentPass = [&edit, length, &afterSelection](const QString& open,
                                                              const QString& close) {
        int p = edit.findText(open, 0, length);
        while (p >= 0) {
            edit.setSelStart(p);
            const int q = edit.findText(close, p, length);
            edit.setSelLength(q >= 0 ? q + 2 - p : length - p);
            if (afterSelection)
                afterSelection();
            edit.setSelectionColor(QColor(0, 128, 0));
            p = edit.findText(open, p + edit.SelLength(), length);
        }
    };
    commentPass(QStringLiteral("//"), QStringLiteral("\r"));
    commentPass(QStringLiteral("/*"), QStringLiteral("*/"));
    edit.setFocus();
}

} // namespace tarven::test
