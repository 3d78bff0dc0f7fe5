// SPDX-License-Identifier: GPL-3.0-or-later
// Full disks under the real window: a small tmpfs with a little room left, a file-size limit
// (RLIMIT_FSIZE). The save fails part way or at its last flush; the file keeps its old text
// whole and the typed text stays in the editor.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/statvfs.h>

using namespace tarven::test;

namespace {

// A QC text of about 12 KiB: a save of it needs three pages of a tmpfs.
QByteArray bigText() {
    QByteArray text;
    for (int i = 0; text.size() < 12 * 1024; ++i)
        text += "void() f" + QByteArray::number(i) + " =\r\n{\r\n\tlocal float x;\r\n};\r\n";
    return text;
}

qint64 freeBytes(const QString& dir) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(dir).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

} // namespace

class DiskFullTest : public QObject {
    Q_OBJECT
private slots:
    // The room left on the disk runs from none to a little more than the new file needs: the
    // write fails at its first block, part way, at the last flush, or not at all.
    void smallTmpfs_data() {
        QTest::addColumn<int>("room");
        for (int room = 0; room <= 20 * 1024; room += 4096)
            QTest::addRow("%d KiB left", room / 1024) << room;
    }
    void smallTmpfs() {
        QFETCH(int, room);
        if (!isRoot())
            QSKIP("mounting a small tmpfs needs root: not tested.");
        // 64 KiB, for the scope of the case.
        ScratchTmpfs disk(QStringLiteral("disk"), "size=64k,mode=0755");
        if (!disk.mounted())
            QSKIP("a tmpfs cannot be mounted here (no CAP_SYS_ADMIN?): not tested.");
        SaveCase save(SaveCase::Save::Autosave, false, disk.path(), bigText());
        const qint64 fill = freeBytes(disk.path()) - room;
        if (fill > 0) {
            writeBytes(disk.path() + QStringLiteral("/filler"), QByteArray(fill, 'x'));
            save.keep(QStringLiteral("filler"));
        }
        const DriverRun run = runDriver(save.dir(), save.commands(), save.options());
        const QString problems = save.check(&run);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A file-size limit below the new text's size: the write fails with EFBIG, or the process
    // gets SIGXFSZ, which by default ended it and every unsaved text with it: the write must fail
    // and the text stay. The limit is set on the running window just before the save, as the
    // limits of a shell or a service are met there: set from the start it would stop the thread
    // sanitizer's runtime, which writes a file of 512 KiB before main.
    void fileSizeLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addRow("nothing") << 0;
        QTest::addRow("some bytes") << 10;
        QTest::addRow("one byte short") << -1; // counted from the new text's size
    }
    void fileSizeLimit() {
        QFETCH(int, limit);
        SaveCase save(SaveCase::Save::Autosave, false);
        if (limit < 0)
            limit += int(save.newText().size());
        DriverOptions options;
        options.atBegin = [limit](qint64 pid) {
            const struct rlimit size { rlim_t(limit), rlim_t(limit) };
            if (::prlimit(pid_t(pid), RLIMIT_FSIZE, &size, nullptr) != 0)
                return QStringLiteral("the file-size limit could not be set: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return QString();
        };
        const DriverRun run = runDriver(save.dir(), save.commands(), save.options(options));
        const QString problems = save.check(&run);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
    // A link to /dev/full is not listed, so it cannot be loaded; one put in place of the
    // edited file between its load and its save is DisturbedFilesTest's "devfull" case.
};

TARVEN_TEST(DiskFullTest);
#include "disk_full_test.moc"
