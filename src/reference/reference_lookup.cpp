// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/reference_lookup.h"

#include "quakec/line_breaks.h"
#include "quakec/names.h"

namespace tarven::reference {

namespace {

// The head of a declaration: `.float` (a field, followed by its description in the entity
// table), `float(entity e)` (a function type) or one of QuakeC's type words.
enum class Head { None, Field, Type };

Head headOf(QStringView before) {
    before = before.trimmed();
    const bool dotted = before.startsWith(u'.');
    if (dotted)
        before = before.mid(1);
    qsizetype i = 0;
    while (i < before.size() && quakec::isNameChar(before[i]))
        ++i;
    if (i == 0 || !quakec::isNameStart(before[0]))
        return Head::None;
    const QStringView word = before.left(i);
    const QStringView rest = before.mid(i).trimmed();
    const bool parameters = rest.startsWith(u'(') && rest.endsWith(u')');
    if (!rest.isEmpty() && !parameters)
        return Head::None;
    if (dotted)
        return Head::Field;
    static const QStringList types = {
        QStringLiteral("void"),    QStringLiteral("float"),  QStringLiteral("vector"),
        QStringLiteral("entity"),  QStringLiteral("string"), QStringLiteral("int"),
        QStringLiteral("integer"), QStringLiteral("const"),  QStringLiteral("var")};
    return parameters || types.contains(word.toString()) ? Head::Type : Head::None;
}

// 3: declares the name; 2: starts with it (an entry of a list); 1: mentions it.
int score(QStringView line, qsizetype at, qsizetype length) {
    const QStringView before = line.left(at);
    const QStringView after = line.mid(at + length).trimmed();
    const Head head = headOf(before);
    if (head == Head::Field)
        return 3;
    if (head == Head::Type &&
        (after.isEmpty() || after.startsWith(u'=') || after.startsWith(u';') ||
         after.startsWith(u',') || after.startsWith(u'(')))
        return 3;
    QStringView lead = before.trimmed();
    if (lead == u"+" || lead == u"-")
        lead = QStringView();
    if (lead.isEmpty() && !after.startsWith(u',') && !after.startsWith(u'('))
        return 2;
    return 1;
}

} // namespace

ReferenceEntry findReferenceEntry(const QList<ReferencePage>& pages, QStringView name) {
    ReferenceEntry best;
    if (name.isEmpty())
        return best;
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        int bestScore = 0;
        for (const ReferencePage& page : pages) {
            const QStringView text = page.text;
            quakec::LineWalker<char16_t> lines(text.utf16(), text.size());
            for (qsizetype at = text.indexOf(name, 0, cs); at >= 0;
                 at = text.indexOf(name, at + 1, cs)) {
                const qsizetype end = at + name.size();
                if ((at > 0 && quakec::isNameChar(text[at - 1])) ||
                    (end < text.size() && quakec::isNameChar(text[end])))
                    continue;
                lines.advanceTo(at);
                const int line = lines.line() - 1;
                const qsizetype lineStart = lines.lineStart();
                const qsizetype lineEnd = lines.lineEnd();
                const int s =
                    score(text.mid(lineStart, lineEnd - lineStart), at - lineStart, name.size());
                if (s > bestScore) {
                    bestScore = s;
                    best = {page.page, line, static_cast<int>(at - lineStart),
                            static_cast<int>(name.size()), s == 3};
                }
            }
        }
        if (bestScore > 0)
            return best;
    }
    return best;
}

} // namespace tarven::reference
