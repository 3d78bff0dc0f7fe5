// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class QSettings;

namespace tarven::session {

// The settings kept between runs, in the desktop's usual place for an application's settings
// ("tarven/tarven.conf" under the user's configuration directory on Linux, the registry on
// Windows): a fixed organisation and name, so the place never depends on the window's title.
//
// Who reads and writes which key:
//   go/<field>       the "&GO!" page's fields, by their object names (namequake, namemod,
//                    argquake, quakepath, nameqcc, argqcc): read when the window has shown,
//                    written as each is edited. The language server reads go/nameqcc.
//   window/geometry  the window's place: read before the window shows, written at quit.
//   editor/lineAids  whether the editor shows its line numbers and the caret's line shaded
//                    (true when never kept): read when the editor is made, written as the
//                    user toggles them.
class KeptSettings {
public:
    // The window reads and writes; the language server only reads, and writes nothing.
    enum class Access { ReadWrite, ReadOnly };

    explicit KeptSettings(Access access = Access::ReadWrite);
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

    // Why the user's settings were not read: one of their files is there and is no regular
    // file (a FIFO, a device, a directory), whose open would hold the start for good. Native
    // separators; empty when they were read. The settings are then kept for this run alone.
    const QString& unreadFile() const { return unreadFile_; }

    // A "&GO!" field's kept text; none when it was never kept.
    std::optional<QString> goField(const QString& field) const;
    void keepGoField(const QString& field, const QString& text);

    // The window's place as QWidget::saveGeometry gave it; empty when none is kept.
    QByteArray windowPlace() const;
    void keepWindowPlace(const QByteArray& place);

    // Whether the editor's line numbers and caret line show; they do until the user hides them.
    bool lineAidsShown() const;
    void keepLineAidsShown(bool shown);

private:
    void keep(const QString& key, const QVariant& value);

    Access access_;
    QString unreadFile_;
    QTemporaryDir scratch_; // where settings not read from the user's files are kept meanwhile
    std::unique_ptr<QSettings> settings_;
};

// The files the settings are read from where the desktop keeps them as files (none on Windows,
// whose settings are in the registry): the user's and the system's configuration directories,
// the application's file and the organisation's, in the order they are read.
QStringList settingsFiles();

// The first of files that is there and is no regular file (links followed), in native
// separators; empty when none.
QString firstIrregularFile(const QStringList& files);

} // namespace tarven::session
