// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

namespace tarven {

// One line of the results list: a place in a file and what is said of it. Compile diagnostics,
// find-in-files hits, references and several definitions of one name all take this shape.
struct ResultEntry {
    enum class Kind { Error, Warning, Info };
    QString path;   // absolute, native separators
    int line = 0;   // counted from 1, as compilers count; 0 when the entry names no line
    int column = 0; // counted from 1; 0 when unknown
    QString text;   // what the list shows after "file:line: "
    Kind kind = Kind::Info;
    // The column is written after the line ("file:12:5: "): a search's hits, where it tells
    // two places on one line apart.
    bool columnShown = false;
};

} // namespace tarven

Q_DECLARE_METATYPE(tarven::ResultEntry)
