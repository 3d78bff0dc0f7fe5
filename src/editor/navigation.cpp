// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/navigation.h"

#include "platform/error.h"

#include <algorithm>
#include <limits>

namespace tarven::editor {

int searchStart(bool findNext, int selStart, int selLength) {
    if (!findNext)
        return 0;
    // Summed in 64 bits, as an int could overflow: selection 4, length 3 gives 8.
    return static_cast<int>(
        std::min<qint64>(qint64(selStart) + selLength + 1, std::numeric_limits<int>::max()));
}

int lineNumberFromText(const QString& text) {
    // Base 10 only: with base 0 a leading zero would make "010" line 8.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw TarvenError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int lineToGoTo(int number, int lineCount) {
    // The inner max keeps clamp's bounds in order for a negative count.
    return std::clamp(number, 0, std::max(lineCount, 0));
}

} // namespace tarven::editor
