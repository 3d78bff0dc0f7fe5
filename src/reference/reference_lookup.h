// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringView>

// Finding a name's entry in the reference pages: the line that declares it (a builtin's or a
// constant's declaration, a field of the entity table) before a line that starts with it (a
// console command or variable), before any other line that mentions it.
namespace tarven::reference {

struct ReferencePage {
    int page = 0; // the page's number in its notebook
    QString text; // '\n' line breaks
};

struct ReferenceEntry {
    int page = -1;  // -1: no page mentions the name
    int line = 0;   // counted from 0
    int column = 0; // counted from 0, where the name starts
    int length = 0;
    // The line declares the name (a builtin's or a constant's declaration, a field of the
    // entity table) rather than starting with it or merely mentioning it.
    bool declares = false;
};

// The pages are given in the order they are preferred in when two lines are as good. The name
// is matched as a whole word in its exact letter case, or, only when no line holds it so, in
// any case (console variables are written either way).
ReferenceEntry findReferenceEntry(const QList<ReferencePage>& pages, QStringView name);

} // namespace tarven::reference
