// SPDX-License-Identifier: GPL-3.0-or-later
// The settings kept between runs: what one run keeps the next reads, the language server's
// reader writes nothing, and a settings file that is no regular file is never opened.
#include "session/kept_settings.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using tarven::session::KeptSettings;

namespace {

QString userSettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarven");
}

// Something that is no regular file where the user's settings file is, for the life of the
// guard. kind is "fifo" or "folder".
class IrregularSettingsFile {
public:
    explicit IrregularSettingsFile(const QString& kind)
        : file_(userSettingsFolder() + QStringLiteral("/tarven.conf")) {
        QDir().mkpath(userSettingsFolder());
        QFile::remove(file_);
        if (kind == QLatin1String("folder")) {
            made_ = QDir().mkdir(file_);
        } else {
#ifdef Q_OS_UNIX
            made_ = ::mkfifo(QFile::encodeName(file_).constData(), 0600) == 0;
#endif
        }
    }
    ~IrregularSettingsFile() {
        if (!QFile::remove(file_))
            QDir().rmdir(file_);
    }
    IrregularSettingsFile(const IrregularSettingsFile&) = delete;
    IrregularSettingsFile& operator=(const IrregularSettingsFile&) = delete;

    bool made() const {
        return made_;
    }
    const QString& file() const {
        return file_;
    }

private:
    QString file_;
    bool made_ = false;
};

} // namespace

class KeptSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        QSettings(QSettings::defaultFormat(), QSettings::UserScope, "tarven", "tarven").clear();
    }

    void whatOneRunKeepsTheNextReads() {
        const QByteArray place("\x01\xd9\xd0\xcb\x00\x03", 6);
        {
            KeptSettings first;
            QVERIFY(first.unreadFile().isEmpty());
            first.keepGoField("namequake", "quakespasm");
            first.keepGoField("argqcc", QString());
            first.keepWindowPlace(place);
            // Shown until the user hides them.
            QVERIFY(first.lineAidsShown());
            first.keepLineAidsShown(false);
        }
        const KeptSettings next;
        QCOMPARE(next.goField("namequake"), std::optional<QString>("quakespasm"));
        // A field emptied by the user is kept empty, not taken for one never kept.
        QCOMPARE(next.goField("argqcc"), std::optional<QString>(QString()));
        QCOMPARE(next.goField("nameqcc"), std::nullopt);
        QCOMPARE(next.windowPlace(), place);
        QVERIFY(!next.lineAidsShown());
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        // The desktop's usual place, named by the program and never by the window's title.
        QFile file(userSettingsFolder() + QStringLiteral("/tarven.conf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("namequake=quakespasm"));
#endif
    }

    void theReaderWritesNothing() {
        {
            KeptSettings window;
            window.keepGoField("nameqcc", "fteqcc");
        }
        {
            KeptSettings reader(KeptSettings::Access::ReadOnly);
            QCOMPARE(reader.goField("nameqcc"), std::optional<QString>("fteqcc"));
            reader.keepGoField("nameqcc", "qcc");
            reader.keepWindowPlace("place");
            // Not even for its own run.
            QCOMPARE(reader.goField("nameqcc"), std::optional<QString>("fteqcc"));
        }
        const KeptSettings next;
        QCOMPARE(next.goField("nameqcc"), std::optional<QString>("fteqcc"));
        QVERIFY(next.windowPlace().isEmpty());
    }

    // A FIFO as the settings file held the start (and the language server's first compile) for
    // good: QSettings opens its files as it is made, and the open waits for a writer.
    void aFileThatIsNoRegularFileIsNotOpened_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("fifo") << "fifo";
        QTest::addRow("folder") << "folder";
    }
    void aFileThatIsNoRegularFileIsNotOpened() {
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
        QSKIP("these settings are not kept in files here");
#else
        QFETCH(QString, kind);
        {
            KeptSettings earlier;
            earlier.keepGoField("namequake", "quakespasm");
        }
        // Moved aside: the user's file is replaced by something that is not one.
        const QString file = userSettingsFolder() + QStringLiteral("/tarven.conf");
        QVERIFY(QFile::rename(file, file + ".kept"));
        {
            const IrregularSettingsFile irregular(kind);
            QVERIFY(irregular.made());
            {
                KeptSettings window;
                QCOMPARE(window.unreadFile(), QDir::toNativeSeparators(irregular.file()));
                QCOMPARE(window.goField("namequake"), std::nullopt);
                // Kept for this run alone.
                window.keepGoField("namequake", "fitzquake");
                QCOMPARE(window.goField("namequake"), std::optional<QString>("fitzquake"));
                const KeptSettings reader(KeptSettings::Access::ReadOnly);
                QCOMPARE(reader.unreadFile(), window.unreadFile());
                QCOMPARE(reader.goField("namequake"), std::nullopt);
            }
            // What is there stays as it is.
            QVERIFY(QFileInfo(irregular.file()).exists());
            QVERIFY(!QFileInfo(irregular.file()).isFile());
        }
        QVERIFY(QFile::rename(file + ".kept", file));
        const KeptSettings next;
        QVERIFY(next.unreadFile().isEmpty());
        QCOMPARE(next.goField("namequake"), std::optional<QString>("quakespasm"));
#endif
    }

    // The organisation's file is read as well as the application's.
    void everyFileReadIsChecked() {
        const QStringList files = tarven::session::settingsFiles();
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        QVERIFY(files.contains(userSettingsFolder() + QStringLiteral("/tarven.conf")));
        QVERIFY(
            files.contains(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/tarven.conf")));
        QTemporaryDir scratch;
        const QString plain = scratch.filePath("plain.conf");
        QFile touched(plain);
        QVERIFY(touched.open(QIODevice::WriteOnly));
        touched.close();
        QVERIFY(QDir().mkdir(scratch.filePath("folder.conf")));
        QCOMPARE(tarven::session::firstIrregularFile(
                     {scratch.filePath("missing.conf"), plain, scratch.filePath("folder.conf")}),
                 QDir::toNativeSeparators(scratch.filePath("folder.conf")));
        QCOMPARE(tarven::session::firstIrregularFile({scratch.filePath("missing.conf"), plain}),
                 QString());
#else
        QVERIFY(files.isEmpty());
#endif
    }
};

TARVEN_TEST(KeptSettingsTest);
#include "kept_settings_test.moc"
