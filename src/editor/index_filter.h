// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The definition index: a purely textual filter over the editor's lines. Nothing is parsed.
namespace tarven::editor {

// True when the line holds one of the definition patterns (letter case matters): "void"
// anywhere; "float" before "(", " (", "\t(" or "  ("; "entity" before "(", " (" or "  (";
// "string" before " (" or "(".
bool passesIndexFilter(QStringView line);

// The entry a line gives: the line up to and including its first "=", the 200 characters after
// it removed (those from the 201st on stay), every carriage return removed. None when the line
// holds no "=".
std::optional<QString> indexEntry(QString line);

// The index of a whole text: one entry for each line that passes the filter and holds an "=",
// in line order. Lines end as the editor ends them (CR LF, a lone CR or a lone LF).
QStringList definitionIndex(QStringView text);

} // namespace tarven::editor
