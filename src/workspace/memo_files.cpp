// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/memo_files.h"

namespace tarven::workspace {

QString readMemoFile(const QString& path) {
    return text::loadTextFile(path, text::Limits::Editable).text;
}

} // namespace tarven::workspace
