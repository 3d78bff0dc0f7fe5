// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the text files layer's common part (text_file.cpp) and its system parts
// (text_file_posix.cpp, text_file_win.cpp) share. Only those files include it.
#include "platform/file_names.h"
#include "platform/text/text_file.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <memory>

namespace tarven::text::parts {

// The path as the user's system writes it, for messages.
QString describe(const QString& path);

// Throws TarvenError: "<what> <path>: <reason>".
[[noreturn]] void fail(const char* what, const QString& path, const QString& reason);

QByteArray digestOf(const QByteArray& bytes);

constexpr int nameMax = 255;

// The part of the private store that holds safety copies, and the start of the name of a copy
// made for the file at path whose identity is device and inode (0 where the system has none).
extern const QString safetyPart;
QString safetyPrefix(const QString& path, quint64 device, quint64 inode);

// The start of the names of the safety copies made for the file at path as it is now; empty
// when there is no such file.
QString safetyPrefixFor(const QString& path);

// A regular file's bytes, and its stamp; refused before a byte is read when it is no regular
// file or, for an editable file, larger than the limit. Throws TarvenError.
QByteArray readRegular(const QString& path, Limits limits, FileStamp& stamp);

// A regular file's bytes. Throws TarvenError.
QByteArray bytesOf(const QString& path);

// What a replace does when the file's directory takes no new file.
enum class NoNewFile { Refuse, WriteInPlace };

// Replaces the file at path (where a link leads) with bytes, as replaceFile says. One a system.
FileStamp replace(const QString& requested, const QByteArray& bytes, NoNewFile noNewFile);

// A temporary file beside the one it replaces, removed unless it is renamed over that one.
// One a system: on POSIX it is made by its folder's bytes (mkostemp, mode 0600 as
// QTemporaryFile's), since QTemporaryFile names the folder to Qt, which cannot name one that
// is not UTF-8; on Windows, where names are UTF-16 that Qt passes whole, it is a QTemporaryFile.
class Temporary {
public:
    explicit Temporary(const QString& beside);
    ~Temporary();
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    bool open();
    QFileDevice& device();
    void close();
    // Renames the file over path; false with the reason in errorString.
    bool renameOver(const QString& path);
    QString errorString() const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// The new file that replaces an old one: QSaveFile, or, for a name so long that QSaveFile's
// temporary name (the name and a suffix of 7) would pass the system's limit of 255 bytes, a
// temporary file under a short name renamed over the old one in the same way.
class Replacement {
public:
    explicit Replacement(const QString& path) : path_(path) {
        const QByteArray name = names::toSystem(QFileInfo(path).fileName());
        // QSaveFile names the file to Qt, which reads a name with bytes that are not UTF-8 as
        // another name: such a file is replaced by its bytes, as a long name is.
        // So is a file named relative to a current directory of such a name: QSaveFile makes the
        // name absolute through QDir::currentPath.
        if (name.size() + 7 > nameMax || names::holdsRawBytes(names::absolute(path))) {
            temporary_ = std::make_unique<Temporary>(path);
        } else {
            saving_ = std::make_unique<QSaveFile>(path);
            saving_->setDirectWriteFallback(false);
        }
    }
    bool open() { return saving_ ? saving_->open(QIODevice::WriteOnly) : temporary_->open(); }
    QFileDevice& device() {
        return saving_ ? static_cast<QFileDevice&>(*saving_) : temporary_->device();
    }
    void cancel() {
        if (saving_)
            saving_->cancelWriting();
        else
            temporary_->close(); // removed with the object
    }
    // False with the reason in errorString.
    bool commit() {
        if (saving_)
            return saving_->commit();
        temporary_->close();
        return temporary_->renameOver(path_);
    }
    QString errorString() const {
        return saving_ ? saving_->errorString() : temporary_->errorString();
    }

private:
    QString path_;
    std::unique_ptr<QSaveFile> saving_;
    std::unique_ptr<Temporary> temporary_;
};

} // namespace tarven::text::parts
