// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringView>

// Searches over the text of one file, for find in files and for the references of a name.
namespace tarven::navigation {

struct TextHit {
    int line = 0;     // counted from 1
    int column = 0;   // counted from 1
    QString lineText; // the whole line, without its line break
};

// Every line that holds `needle` (letter case ignored), once, in text order, with the column
// of its first occurrence. Lines end in CR LF, a lone CR or a lone LF, each one line break.
QList<TextHit> findInText(QStringView text, QStringView needle);

// Every use of the name as a whole word (exact letter case; also after `$`, as frames are used,
// and after `.`, as fields are), outside comments and strings.
QList<TextHit> referencesInText(QStringView text, QStringView name);

// The name at a column (counted from 0) of a line, as the compilers read names (see
// quakec/names.h), with a position just past its end still on it; empty where there is none or
// on a number.
QString wordAt(QStringView line, int column);

} // namespace tarven::navigation
