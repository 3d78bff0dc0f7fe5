// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/kept_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tarven::session {

namespace {

const QString organization = QStringLiteral("tarven");
const QString application = QStringLiteral("tarven");

QString goKey(const QString& field) {
    return QStringLiteral("go/") + field;
}

const QString placeKey = QStringLiteral("window/geometry");
const QString lineAidsKey = QStringLiteral("editor/lineAids");

} // namespace

QStringList settingsFiles() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QStringList directories =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    directories << QLibraryInfo::path(QLibraryInfo::SettingsPath);
    QStringList files;
    for (const QString& directory : directories) {
        files << QDir(directory).filePath(organization + u'/' + application +
                                          QStringLiteral(".conf"))
              << QDir(directory).filePath(organization + QStringLiteral(".conf"));
    }
    return files;
#else
    return {};
#endif
}

QString firstIrregularFile(const QStringList& files) {
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.exists() && !info.isFile())
            return QDir::toNativeSeparators(file);
    }
    return {};
}

KeptSettings::KeptSettings(Access access) : access_(access) {
    // A FIFO as the settings file held the start for good: QSettings opens its files as it is
    // made, and the open waits for a writer.
    unreadFile_ = firstIrregularFile(settingsFiles());
    if (!unreadFile_.isEmpty()) {
        settings_ = std::make_unique<QSettings>(scratch_.filePath(QStringLiteral("tarven.conf")),
                                                QSettings::IniFormat);
        return;
    }
    // The default format is the native one (the registry on Windows) unless a test sets files
    // apart for its run.
    settings_ = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                            organization, application);
}

KeptSettings::~KeptSettings() = default;

std::optional<QString> KeptSettings::goField(const QString& field) const {
    const QVariant kept = settings_->value(goKey(field));
    if (!kept.isValid())
        return std::nullopt;
    return kept.toString();
}

void KeptSettings::keepGoField(const QString& field, const QString& text) {
    keep(goKey(field), text);
}

QByteArray KeptSettings::windowPlace() const {
    return settings_->value(placeKey).toByteArray();
}

void KeptSettings::keepWindowPlace(const QByteArray& place) {
    keep(placeKey, place);
}

bool KeptSettings::lineAidsShown() const {
    return settings_->value(lineAidsKey, true).toBool();
}

void KeptSettings::keepLineAidsShown(bool shown) {
    keep(lineAidsKey, shown);
}

void KeptSettings::keep(const QString& key, const QVariant& value) {
    // A reader that writes nothing: the language server never changes what the window keeps.
    if (access_ == Access::ReadOnly)
        return;
    settings_->setValue(key, value);
}

} // namespace tarven::session
