// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/memo.h"

#include "platform/controls/plain_text.h"

#include <QTextDocument>

namespace tarven {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
}

void Memo::loadFromFile(const QString& path) {
    text::FileTie read;
    const text::LoadedFile loaded = read.load(path);
    setPlainText(loaded.text);
    document()->setModified(false); // what a close asks about
    file_ = read;
}

void Memo::saveToFile(const QString& path) {
    file_.save(path, plainTextOf(*this));
    document()->setModified(false);
}

void Memo::saveCopyTo(const QString& path) const {
    file_.saveCopy(path, plainTextOf(*this));
}

bool Memo::differsFromFile(const QString& path) const {
    // Untouched since the load or the save: no digest of the whole text needed.
    if (!document()->isModified() && file_.version() && file_.version()->path == path)
        return false;
    return file_.differs(path, plainTextOf(*this));
}

bool Memo::fileChangedOnDisk(const QString& path) const {
    return file_.changedOnDisk(path);
}

bool Memo::holdsUnsavedText(const QString& path) const {
    if (document()->isEmpty() || !document()->isModified())
        return false;
    return path.isEmpty() || differsFromFile(path);
}

} // namespace tarven
