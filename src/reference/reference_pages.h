// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reference/reference_lookup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <span>

// The reference pages as they ship: the texts behind the "&Help" notebook, and the order a
// name's entry is looked up in over them.
namespace tarven::reference {

// Where a name's entry is looked for, most likely first: the builtins, the predefined values,
// the console, the rest of the manual, the stock game's functions, the extensions, the other
// reference pages; the tutorials last. The short help and the table of letters hold no entries.
// Numbers are the pages' places in the notebook.
std::span<const int> lookupOrder();

// The resource of a page by its place in the notebook (":/reference/console.txt", ...); empty
// past the last page.
QString pageResource(int page);

// A page's text as its memo shows it: '\n' line breaks, and no empty line after the last one
// (every file ends its last line with CR LF like any text file).
QString pageText(const QByteArray& bytes);

// The pages of lookupOrder with their texts as shipped, for findReferenceEntry.
QList<ReferencePage> shippedPages();

} // namespace tarven::reference
