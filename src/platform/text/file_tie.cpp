// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/file_tie.h"

#include "platform/file_names.h"

namespace tarven::text {

QByteArray textDigest(const QString& text) {
    return contentDigest(QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                        text.size() * qsizetype(sizeof(QChar))));
}

LoadedFile FileTie::load(const QString& path) {
    LoadedFile loaded = loadTextFile(path, Limits::Editable);
    version_ = FileVersion{path, loaded.stamp, loaded.lineBreak, textDigest(loaded.text)};
    return loaded;
}

LoadedFile FileTie::loadCrLfUtf8(const QString& path) {
    LoadedFile loaded = loadCrLfUtf8File(path);
    // A file already in the form held (ASCII, CR LF) has one digest: its stamp's, when it took
    // one, is the text's too.
    const bool stampDigestFits = loaded.crLfUtf8IsFileBytes && !loaded.stamp.digest.isEmpty();
    version_ = FileVersion{path, loaded.stamp, loaded.lineBreak,
                           stampDigestFits ? loaded.stamp.digest : heldDigest(loaded.crLfUtf8)};
    return loaded;
}

bool FileTie::holdsHeld(QByteArrayView held) const {
    return version_ && version_->textDigest == heldDigest(held);
}

bool FileTie::differsHeld(const QString& path, QByteArrayView held) const {
    return !version_ || version_->path != path || version_->textDigest != heldDigest(held);
}

void FileTie::saveHeld(const QString& path, const QString& text, QByteArrayView held) {
    const LineBreak lineBreak = lineBreakFor(path);
    const FileStamp stamp = writeTextFile(path, text, lineBreak);
    version_ = FileVersion{path, stamp, lineBreak, heldDigest(held)};
}

LineBreak FileTie::lineBreakFor(const QString& path) const {
    return version_ && version_->path == path ? version_->lineBreak : LineBreak::CrLf;
}

bool FileTie::holds(const QString& text) const {
    return version_ && version_->textDigest == textDigest(text);
}

bool FileTie::differs(const QString& path, const QString& text) const {
    return !version_ || version_->path != path || version_->textDigest != textDigest(text);
}

bool FileTie::changedOnDisk(const QString& path) const {
    // A file never read here is taken as another's version, unless there is none yet.
    if (!version_ || version_->path != path)
        return names::exists(path);
    return text::changedOnDisk(version_->stamp, path);
}

void FileTie::save(const QString& path, const QString& text) {
    const LineBreak lineBreak = lineBreakFor(path);
    const FileStamp stamp = writeTextFile(path, text, lineBreak);
    version_ = FileVersion{path, stamp, lineBreak, textDigest(text)};
}

void FileTie::saveCopy(const QString& path, const QString& text) const {
    writeTextFile(path, text, version_ ? version_->lineBreak : LineBreak::CrLf);
}

} // namespace tarven::text
