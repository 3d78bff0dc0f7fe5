// SPDX-License-Identifier: GPL-3.0-or-later
// What a save keeps of a file besides its text: a symbolic link stays a link to the same file,
// mode bits, owner, ACL entries and user extended attributes stay, as root and as the
// unprivileged user nobody (through setpriv: root passes every permission check).
#include "fault_support.h"
#include "support/test_registry.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarven::test;

namespace {

// The one number serves as both user and group id in the chown below, giving 65534:65534.
constexpr uid_t nobody = 65534;

// A tool's output; "failed" when it failed.
QString output(const QString& program, const QStringList& args) {
    // A tool that does not start, runs past twenty seconds, crashes or exits with a non-zero code
    // gives the same "failed" text, so callers need one comparison only.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// For tools run for their effect: their output is dropped and only the "failed" marker counts.
bool succeeds(const QString& program, const QStringList& args) {
    return output(program, args) != QLatin1String("failed");
}

// Mode, owner, ACL and user attributes of a file, as one comparable text.
QString metadata(const QString& path) {
    // stat follows symbolic links, so the path of a link would describe its target. The caller
    // passes the real file's path in the link case too.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // The mask 07777 drops the file type and keeps the permission, setuid, setgid and sticky bits;
    // base 8 prints 0640 as "mode 640". The link count is part of the text, so a save that changed
    // the number of hard links would show as a difference.
    QString out = QStringLiteral("mode %1 owner %2:%3 links %4\n")
                      .arg(st.st_mode & 07777, 0, 8)
                      .arg(st.st_uid)
                      .arg(st.st_gid)
                      .arg(st.st_nlink);
    // -c leaves out the header getfacl prints before the entries, and -p keeps the leading slash
    // of an absolute path.
    out += output(QStringLiteral("getfacl"), {QStringLiteral("-cp"), path});
    // The dump starts with a line that names the file; section from index 1 drops it, leaving the
    // name=value lines. Without attributes the part is empty.
    out += output(QStringLiteral("getfattr"),
                  {QStringLiteral("-d"), QStringLiteral("--absolute-names"), path})
               .section(u'\n', 1);
    return out;
}

} // namespace

// Each row prepares a file, takes its metadata, lets a separate driver process save it, and
// compares the metadata again. The driver is a process of its own so that it can run as another
// user while the test stays root.
class MetadataTest : public QObject {
    Q_OBJECT
private slots:
    // Five kinds for each of the two users plus the owner row for root make eleven rows. Only
    // "saves" says whether new text is expected; the metadata must stay the same either way.
    void keptBySave_data() {
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saves");
        for (const bool asNobody : {false, true}) {
            const char* who = asNobody ? "as nobody" : "as root";
            QTest::addRow("%s: mode 0640", who) << asNobody << QStringLiteral("mode") << true;
            // Root may write a 0444 file, nobody may not: this is the one kind whose outcome
            // depends on the user.
            QTest::addRow("%s: read-only 0444", who)
                << asNobody << QStringLiteral("readonly") << !asNobody;
            QTest::addRow("%s: symbolic link", who)
                << asNobody << QStringLiteral("symlink") << true;
            QTest::addRow("%s: ACL entry", who) << asNobody << QStringLiteral("acl") << true;
            QTest::addRow("%s: user attribute", who) << asNobody << QStringLiteral("xattr") << true;
            // Root saves a file that belongs to nobody here. A save that put a new file in its
            // place without restoring the owner would leave it to root, and the owner in the
            // metadata text would differ.
            if (!asNobody)
                QTest::addRow("as root: another user's file")
                    << false << QStringLiteral("owner") << true;
        }
    }
    void keptBySave() {
        QFETCH(bool, asNobody);
        QFETCH(QString, kind);
        QFETCH(bool, saves);
        if (asNobody && !isRoot())
            QSKIP("already unprivileged: the rows as root cover it.");
        // Giving a file away needs root, and the read-only row as root expects a save that an
        // ordinary user would be refused.
        if (!asNobody && !isRoot() &&
            (kind == QLatin1String("owner") || kind == QLatin1String("readonly")))
            QSKIP("needs root: not tested.");
        // The first tool that is missing skips the row with its own message.
        for (const char* tool : {"setpriv", "setfacl", "getfacl", "setfattr", "getfattr"})
            if (const QString missing = missingTool(QLatin1String(tool)); !missing.isEmpty())
                QSKIP(qPrintable(missing));

        SaveCase save(SaveCase::Save::SaveKey, false);
        const QString dir = save.dir();
        const QString a = save.edited();
        const QString target = dir + QStringLiteral("/real/a-target.qc");
        if (kind == QLatin1String("symlink")) {
            // a.qc is a link to a file in a sub-directory; the link must stay a link.
            QDir(dir).mkdir(QStringLiteral("real"));
            // The file has to move away first, as the link takes over its name. The link's text is
            // relative, so it is resolved from the directory holding a.qc.
            QVERIFY(QFile::rename(a, target));
            QVERIFY(QFile::link(QStringLiteral("real/a-target.qc"), a));
        }
        // Modes, attributes and contents are set and read on the real file, not through the link.
        const QString file = kind == QLatin1String("symlink") ? target : a;
        // -h changes the link itself instead of following it, and -R takes in the directory and
        // its contents, so the user nobody can create files beside the one being saved.
        if (asNobody || kind == QLatin1String("owner"))
            QCOMPARE(
                ::system(qPrintable(QStringLiteral("chown -hR %1:%1 '%2'").arg(nobody).arg(dir))),
                0);
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
        const QByteArray name = QFile::encodeName(file);
        if (kind == QLatin1String("mode"))
            QCOMPARE(::chmod(name.constData(), 0640), 0);
        if (kind == QLatin1String("readonly"))
            QCOMPARE(::chmod(name.constData(), 0444), 0);
        // The call both prepares the row and probes the file system. With an ACL present the group
        // bits of the mode show the ACL mask, so the mode in the metadata text depends on the ACL
        // as well.
        if (kind == QLatin1String("acl") &&
            !succeeds(QStringLiteral("setfacl"),
                      {QStringLiteral("-m"), QStringLiteral("u:daemon:rw"), file}))
            QSKIP("this file system takes no ACL: not tested.");
        // The "user." prefix is the namespace open to ordinary users, so the attribute can be
        // written back as nobody too.
        if (kind == QLatin1String("xattr") &&
            !succeeds(QStringLiteral("setfattr"),
                      {QStringLiteral("-n"), QStringLiteral("user.tarven"), QStringLiteral("-v"),
                       QStringLiteral("kept"), file}))
            QSKIP("this file system takes no user attribute: not tested.");
        // Both pictures must be taken after the preparation and before the driver starts,
        // otherwise the test's own changes would count as the save's.
        const QString before = metadata(file);
        const DirPicture layout = picture(dir);

        DriverOptions options;
        options.asNobody = asNobody;
        const DriverRun run = runDriver(dir, save.commands(), options);
        QVERIFY2(run.finished, qPrintable(run.errors.right(300)));
        // A refused save must leave the old text whole, not an empty or half-written file.
        QCOMPARE(readBytes(file), saves ? save.newText() : save.oldText());
        QCOMPARE(metadata(file), before);
        // Nothing else changed: the link is still the same link, no file was left beside.
        DirPicture now = picture(dir);
        // Start from the layout before the save and replace just the edited file's entry, whose
        // bytes were checked above. Any other difference, such as an added file or a changed link,
        // then fails.
        DirPicture expected = layout;
        expected[kind == QLatin1String("symlink") ? QStringLiteral("real/a-target.qc")
                                                  : QStringLiteral("a.qc")] = readBytes(file);
        QVERIFY2(now == expected, qPrintable(differences(expected, now)));
        // A refused save is reported exactly once; a successful one logs no failure.
        QCOMPARE(run.log.filter(QStringLiteral("fail!!")).size(), saves ? 0 : 1);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
TARVEN_TEST(MetadataTest);
#include "metadata_test.moc"
