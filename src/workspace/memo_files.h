// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/text/text_file.h"

#include <QString>
#include <QtGlobal>

// What the plain memos of the Man and Snip pages take from a file.
namespace tarven::workspace {

// The memos take what every text control takes (see text::editableFileLimit).
constexpr qint64 memoFileLimit = text::editableFileLimit;
constexpr qsizetype memoLineLimit = text::editableLineLimit;

// Reads a text file for a memo: decoded, line breaks made '\n'. Throws TarvenError when the file
// cannot be read, or is no text: a NUL byte (a binary file, which a save would damage by
// rewriting its line ends), more than memoFileLimit bytes, or a line above memoLineLimit.
QString readMemoFile(const QString& path);

} // namespace tarven::workspace
