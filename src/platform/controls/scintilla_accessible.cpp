// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/scintilla_accessible.h"

#include "platform/controls/scintilla_edit.h"

#include <QColor>
#include <QFont>

namespace tarven {

namespace {

using Base = QsciScintillaBase;

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != QLatin1String(ScintillaEdit::staticMetaObject.className()))
        return nullptr;
    auto* edit = qobject_cast<ScintillaEdit*>(object);
    return edit != nullptr ? new ScintillaAccessible(edit) : nullptr;
}

// A font family as Qt's text controls quote it: the characters the attribute syntax uses are
// escaped with a backslash.
QString quotedFamily(QString family) {
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QStringLiteral("\\") + special);
    return u'"' + family + u'"';
}

} // namespace

ScintillaAccessible::ScintillaAccessible(ScintillaEdit* edit) : QsciAccessibleScintillaBase(edit) {
}

ScintillaEdit* ScintillaAccessible::edit() const {
    return static_cast<ScintillaEdit*>(widget());
}

void ScintillaAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const ScintillaEdit* view = edit();
    if (selectionIndex == 0 && view->SelLength() > 0) {
        const int start = view->SelStart();
        *startOffset = start;
        *endOffset = start + view->SelLength();
        return;
    }
    *startOffset = 0;
    *endOffset = 0;
}

int ScintillaAccessible::selectionCount() const {
    return edit()->SelLength() > 0 ? 1 : 0;
}

QString ScintillaAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const ScintillaEdit* view = edit();
    if (offset == -2)
        offset = cursorPosition();
    const int count = characterCount();
    // A client asks at the caret, which may stand at the end: the last character answers.
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }

    // The run of one style byte around the character, inside its line (the line break with
    // it), as Qt's controls end a run at the end of its block: a query costs a line at most.
    const long length = view->SendScintilla(Base::SCI_GETLENGTH);
    const long at = view->bytePosition(offset);
    const auto line =
        static_cast<unsigned long>(view->SendScintilla(Base::SCI_LINEFROMPOSITION, at));
    const long lineStart = view->SendScintilla(Base::SCI_POSITIONFROMLINE, line);
    const long lineEnd = long(line) + 1 < view->SendScintilla(Base::SCI_GETLINECOUNT)
                             ? view->SendScintilla(Base::SCI_POSITIONFROMLINE, line + 1)
                             : length;
    const auto styleAt = [view](long byte) {
        return view->SendScintilla(Base::SCI_GETSTYLEAT, static_cast<unsigned long>(byte));
    };
    const long style = styleAt(at);
    long from = at;
    while (from > lineStart && styleAt(from - 1) == style)
        --from;
    long to = at + 1;
    while (to < lineEnd && styleAt(to) == style)
        ++to;
    // Read back from locals: a caller may pass one variable for both ends.
    const int runStart = view->positionOfByte(from);
    *startOffset = runStart;
    *endOffset = view->positionOfByte(to);

    const QFont face = view->font();
    QString out;
    const auto add = [&out](const char* name, const QString& value) {
        out += QLatin1String(name) + u':' + value + u';';
    };
    const QString family = face.families().value(0, face.family());
    if (!family.isEmpty())
        add("font-family", quotedFamily(family));
    if (const int size = int(face.pointSize()); size != 0)
        add("font-size", QStringLiteral("%1pt").arg(size));
    add("font-weight", view->boldAt(runStart) ? QStringLiteral("bold") : QStringLiteral("normal"));
    // The view paints every style upright, whatever its font says.
    add("font-style", QStringLiteral("normal"));
    add("text-position", QStringLiteral("baseline"));
    // The colour painted, its own or the view's default, as the rich edit gives every
    // character a colour of its own.
    QColor colour = view->colourAt(runStart);
    if (!colour.isValid())
        colour = view->defaultColor();
    add("color",
        QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
    add("text-align", QStringLiteral("left"));
    return out;
}

void ScintillaAccessible::deleteText(int startOffset, int endOffset) {
    if (!edit()->refusesEdits())
        QsciAccessibleScintillaBase::deleteText(startOffset, endOffset);
}

void ScintillaAccessible::insertText(int offset, const QString& text) {
    if (!edit()->refusesEdits())
        QsciAccessibleScintillaBase::insertText(offset, text);
}

void ScintillaAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (!edit()->refusesEdits())
        QsciAccessibleScintillaBase::replaceText(startOffset, endOffset, text);
}

QAccessible::State ScintillaAccessible::state() const {
    QAccessible::State state = QsciAccessibleScintillaBase::state();
    if (edit()->refusesEdits()) {
        state.readOnly = true;
        state.editable = false;
    }
    return state;
}

void installScintillaAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

} // namespace tarven
