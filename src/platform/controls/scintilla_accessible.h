// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAccessible>
#include <QString>
#include <SciAccessibility.h>

namespace tarven {

class ScintillaEdit;

// What a screen reader, or a test from outside, reads of a ScintillaEdit: its text, caret and
// selection, and each character's weight and colour through attributes(), in the form Qt's own
// text controls give them (the same names, order and values, a run never past its line), so a
// reader of one reads the other.
//
// Offsets are the view's positions: UTF-16 code units of the document's text, a CR LF two.
// QScintilla's own interface underneath converts them through the document's UTF-16 line
// index and sends the insert, remove and caret events, so a query or an edit costs a line and
// a lookup, never a walk from the document's start.
class ScintillaAccessible : public QsciAccessibleScintillaBase {
public:
    explicit ScintillaAccessible(ScintillaEdit* edit);

    // The selection as the view holds it now, whenever this interface was made.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    // -2 is the caret and -1 the end, as in Qt's text controls.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // A view that refuses edits refuses them from here too, and says it is read-only.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;
    QAccessible::State state() const override;

private:
    ScintillaEdit* edit() const;
};

// Makes every ScintillaEdit answer with a ScintillaAccessible; safe to call again.
void installScintillaAccessible();

} // namespace tarven
