// SPDX-License-Identifier: GPL-3.0-or-later
// The text files layer: the Windows-1252 codec, CR LF lines, and the atomic replace that never
// loses the old file.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/unprivileged.h"

#include "platform/error.h"
#include "platform/text/private_store.h"
#include "platform/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace tarven;
using namespace tarven::test;

namespace {

// Used as both the user and the group id when a file is given away, and as the id of the
// named-user entry in modeAclAndAttributesKept().
constexpr uid_t nobody = 65534;

// Uses lstat, so a symlink is reported as itself; symlinksKept() and specialFilesFailAtOnce() need
// that to see that a link is still a link. A failure ends the whole test program through qFatal,
// so call it only on a path that must exist.
struct stat statOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return st;
}

// Hidden and System are asked for so that a leftover temporary file with a leading dot, or a
// special file, would show up too. Subdirectories are not listed. Sorting by name lets the tests
// compare the result with a literal list.
QStringList namesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The effective id is what the kernel checks for chown and mount, so it decides which tests can
// run.
bool isRoot() {
    return ::geteuid() == 0;
}

// Each byte value sits at the index equal to itself, from 0 to 255, so the array holds every value
// exactly once.
QByteArray allBytes() {
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = static_cast<char>(b);
    return bytes;
}

// A small tmpfs, mounted for one test so a write can run out of room. Only root may mount.
class SmallDisk {
public:
    // Without root, mounted_ stays false and the test is expected to skip. After a mount, paths
    // under dir_ lead into the tmpfs and no longer into the directory that QTemporaryDir made.
    explicit SmallDisk(int kib) {
        if (!isRoot())
            return;
        // execute() returns the exit code, or a negative value when the program cannot start or
        // crashes, so only 0 counts as mounted. With kib 64 the option reads size=64k.
        mounted_ = QProcess::execute(QStringLiteral("mount"),
                                     {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kib),
                                      "tmpfs", dir_.path()}) == 0;
    }
    // The body runs before dir_ is destroyed, so the tmpfs is gone by the time QTemporaryDir
    // removes the directory. A directory that is still a mount point cannot be removed.
    ~SmallDisk() {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }

private:
    // The mount point. As a member it exists before the constructor body mounts on it and is
    // removed only after the destructor body has unmounted it.
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// Runs one write of the layer as the unprivileged user nobody. Returns the helper's exit code:
// 0 written, 2 refused.
int writeAsNobody(const QString& path, const QString& text) {
    // The helper wants exactly a path and a text and exits with 64 for any other count. The last
    // argument limits how long the run may take.
    const NobodyRun run = runAsNobody(QStringLiteral(TEXT_FILE_HELPER), {path, text}, 30000);
    // -1 matches neither 0 nor 2, so a helper that hung or did not finish fails the comparison and
    // is not taken for a refusal.
    return run.finished ? run.exitCode : -1;
}

// The owner is set before the mode because chown may clear the set-user-ID and set-group-ID bits.
// The uid also serves as the group id. Giving a file to another user needs root, so callers check
// isRoot() first.
void giveTo(const QString& path, uid_t uid, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), uid, uid) != 0 || ::chmod(name.constData(), mode) != 0)
        qFatal("cannot set owner and mode of %s", name.constData());
}

// Sets environment variables back as they were at its end.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names) {
        for (const char* name : names)
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~EnvironmentGuard() {
        for (const Saved& s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT
private slots:
    void everyByteValueSurvivesDecodeAndEncode();
    void codePageMapping_data();
    void codePageMapping();
    void crLfUtf8Conversion_data();
    void crLfUtf8Conversion();
    void contentDigestTellsBytesApart();
    void toFileBytesRules_data();
    void toFileBytesRules();
    void readAndWriteRoundTrip_data();
    void readAndWriteRoundTrip();
    void readFailures_data();
    void readFailures();
    void failedWriteLeavesTheOldFileWhole_data();
    void failedWriteLeavesTheOldFileWhole();
    void permissionsKeptAfterAReplace_data();
    void permissionsKeptAfterAReplace();
    void ownerKeptWhenRootWrites();
    void unprivilegedWrites_data();
    void unprivilegedWrites();
    void nameWithANulIsRefused();
    void hardLinksKept();
    void symlinksKept_data();
    void symlinksKept();
    void lineBreakOfTheFileIsKept_data();
    void lineBreakOfTheFileIsKept();
    void specialFilesFailAtOnce_data();
    void specialFilesFailAtOnce();
    void editableLimits_data();
    void editableLimits();
    void changesOnDiskAreSeen_data();
    void changesOnDiskAreSeen();
    void modeAclAndAttributesKept_data();
    void modeAclAndAttributesKept();
    void longNamesSave_data();
    void longNamesSave();
    void safetyCopyNamedAtTheNextLoad();
    void foreignSafetyCopiesIgnored_data();
    void foreignSafetyCopiesIgnored();
    void safetyCopyTiedToItsFile();
    void plantedStoreRefused_data();
    void plantedStoreRefused();
    void reasonIsTheSystemsText();
};

void TextFileTest::everyByteValueSurvivesDecodeAndEncode() {
    const QByteArray bytes = allBytes();
    const QString text = text::decodeWindows1252(bytes);
    // One character per byte, the NUL included: decoding must not stop at byte 0 or merge CR with
    // LF. Line breaks are handled by other functions of the layer.
    QCOMPARE(text.size(), 256);
    QCOMPARE(text::encodeWindows1252(text), bytes);
    // Each byte decodes to a character of its own.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

void TextFileTest::codePageMapping_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Bytes 0x80 to 0x9F are where Windows-1252 differs from Latin-1, so a plain Latin-1
    // conversion would fail here: it would give U+0080 and not the euro sign.
    QTest::addRow("euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
    QTest::addRow("unassigned 0x81 keeps its value")
        << QByteArray("\x81") << QStringLiteral("\u0081");
    QTest::addRow("unassigned 0x9D keeps its value")
        << QByteArray("\x9D") << QStringLiteral("\u009D");
    QTest::addRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("\u0178");
    QTest::addRow("no-break space") << QByteArray("\xA0") << QStringLiteral("\u00A0");
    QTest::addRow("latin-1 half") << QByteArray("\xE9\xFF") << QStringLiteral("\u00E9\u00FF");
    // The length is given because the constructor otherwise stops at the first NUL and would make
    // an empty array.
    QTest::addRow("NUL") << QByteArray("\0", 1) << QString(QChar(0));
}

void TextFileTest::codePageMapping() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Each row is checked in both directions, so an unassigned byte such as 0x81 must also encode
    // back to itself and not to a question mark.
    QCOMPARE(text::decodeWindows1252(bytes), text);
    QCOMPARE(text::encodeWindows1252(text), bytes);
}

// The text a view holding CR LF UTF-8 takes, made the long way: decoded to a QString, its
// breaks normalised, then CR LF and UTF-8.
QByteArray crLfUtf8TheLongWay(const QByteArray& bytes) {
    return text::normalizeLineBreaks(text::decodeWindows1252(bytes))
        .replace(u'\n', QStringLiteral("\r\n"))
        .toUtf8();
}

void TextFileTest::crLfUtf8Conversion_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("longest");
    QTest::addColumn<bool>("unchanged");
    QTest::addRow("empty") << QByteArray() << qsizetype(0) << true;
    QTest::addRow("ASCII with CR LF")
        << QByteArray("float x;\r\nvoid() f;\r\n") << qsizetype(9) << true;
    QTest::addRow("no final break") << QByteArray("a\r\nbcd") << qsizetype(3) << true;
    QTest::addRow("LF only") << QByteArray("float x;\nvoid() f;\n") << qsizetype(9) << false;
    QTest::addRow("lone CR") << QByteArray("a\rb\r") << qsizetype(1) << false;
    QTest::addRow("CR at the end") << QByteArray("abc\r") << qsizetype(3) << false;
    QTest::addRow("mixed breaks") << QByteArray("a\r\n\n\r\rbb\n\r") << qsizetype(2) << false;
    QTest::addRow("every byte but NUL") << allBytes().mid(1) << qsizetype(242) << false;
    QTest::addRow("0x80-0x9F") << allBytes().mid(0x80, 32) << qsizetype(32) << false;
    // The eight-byte runs: a byte that changes at every place in a run and across runs.
    for (int at = 0; at < 17; ++at) {
        for (const char c : {'\n', '\r', char(0x80), char(0x9F), char(0xFF)}) {
            QByteArray bytes(24, 'x');
            bytes[at] = c;
            const bool isBreak = c == '\n' || c == '\r';
            const qsizetype longest = isBreak ? std::max<qsizetype>(at, 23 - at) : 24;
            QTest::addRow("0x%02x at %d", int(static_cast<unsigned char>(c)), at)
                << bytes << longest << false;
        }
    }
}

void TextFileTest::crLfUtf8Conversion() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, longest);
    QFETCH(bool, unchanged);
    const text::CrLfUtf8 converted = text::crLfUtf8FromWindows1252(bytes);
    QCOMPARE(converted.bytes, crLfUtf8TheLongWay(bytes));
    QCOMPARE(converted.longestLine,
             text::longestLine(text::normalizeLineBreaks(text::decodeWindows1252(bytes))));
    QCOMPARE(converted.longestLine, longest);
    QCOMPARE(converted.unchanged, unchanged);
    QCOMPARE(converted.lineBreak, text::dominantLineBreak(bytes));
    // The same characters from a QString.
    QCOMPARE(text::crLfUtf8Of(text::decodeWindows1252(bytes)), converted.bytes);
}

void TextFileTest::contentDigestTellsBytesApart() {
    QByteArray bytes = allBytes().repeated(40);
    const QByteArray digest = text::contentDigest(bytes);
    QCOMPARE(digest.size(), 16);
    QCOMPARE(text::contentDigest(QByteArray(bytes)), digest);
    // One bit anywhere, or one byte more or less, is another digest.
    for (const qsizetype at : {qsizetype(0), qsizetype(7), bytes.size() / 2, bytes.size() - 1}) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 1);
        QVERIFY(text::contentDigest(changed) != digest);
    }
    QVERIFY(text::contentDigest(bytes.chopped(1)) != digest);
    QVERIFY(text::contentDigest(bytes + 'x') != digest);
    QVERIFY(text::contentDigest(QByteArray()) != text::contentDigest(QByteArray(1, '\0')));
}

void TextFileTest::toFileBytesRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The one case where no final break is added: with one, saving an empty text would put a blank
    // line in the file.
    QTest::addRow("empty text, no bytes") << "" << QByteArray("");
    QTest::addRow("last line gets its break") << "a" << QByteArray("a\r\n");
    // Gives the same bytes as the row before, so a missing final break cannot be told apart once
    // the text is written.
    QTest::addRow("final break kept once") << "a\n" << QByteArray("a\r\n");
    QTest::addRow("empty lines") << "\n\n" << QByteArray("\r\n\r\n");
    QTest::addRow("empty last line") << "a\n\n" << QByteArray("a\r\n\r\n");
    QTest::addRow("CR LF stays one break") << "a\r\nb" << QByteArray("a\r\nb\r\n");
    QTest::addRow("lone CR is a break") << "a\rb" << QByteArray("a\r\nb\r\n");
    // CR pairs only with an LF that follows it. Here the LF ends the line \"a\" and the CR then
    // ends an empty line, which gives two breaks before \"b\".
    QTest::addRow("LF CR is two breaks") << "a\n\rb" << QByteArray("a\r\n\r\nb\r\n");
    QTest::addRow("blanks and tabs kept") << " \t x \t" << QByteArray(" \t x \t\r\n");
    QTest::addRow("code page") << "\u20AC\u00E9" << QByteArray("\x80\xE9\r\n");
    // A character without a Windows-1252 byte becomes one question mark and does not raise an
    // error, so two characters give two marks.
    QTest::addRow("outside the code page") << "\u0141\u6F22" << QByteArray("??\r\n");
}

void TextFileTest::toFileBytesRules() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(text::toFileBytes(text), bytes);
}

// Three stages of one file: the bytes found, the text as read with LF alone, and the bytes written
// back. The write is given no line break, so each row comes out with CR LF whatever the file had.
void TextFileTest::readAndWriteRoundTrip_data() {
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    // Reading does not add the missing final break; the text stays \"a\\nb\" and only the write
    // completes the last line.
    QTest::addRow("LF lines") << QByteArray("a\nb") << "a\nb" << QByteArray("a\r\nb\r\n");
    QTest::addRow("CR lines") << QByteArray("a\rb\r") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::addRow("CR LF lines") << QByteArray("a\r\n\r\nb\r\n") << "a\n\nb\n"
                                 << QByteArray("a\r\n\r\nb\r\n");
    QTest::addRow("mixed") << QByteArray("1\n2\r3\r\n4") << "1\n2\n3\n4"
                           << QByteArray("1\r\n2\r\n3\r\n4\r\n");
    QTest::addRow("empty file") << QByteArray("") << "" << QByteArray("");
    QByteArray every = allBytes();
    // CR and LF are taken out because reading turns them into LF and they would not come back byte
    // for byte. The other 254 values stay, NUL among them, which a read without limits accepts.
    every.replace('\r', "").replace('\n', "");
    every += "\r\n";
    // The decoded bytes end in CR LF but the text as read ends in LF, so the last two characters
    // are swapped for one. The bytes written must equal the bytes found.
    QTest::addRow("every other byte value")
        << every << text::decodeWindows1252(every).chopped(2) + u'\n' << every;
}

void TextFileTest::readAndWriteRoundTrip() {
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    writeBytes(path, onDisk);
    const QString read = text::readTextFile(path);
    QCOMPARE(read, text);
    text::writeTextFile(path, read);
    QCOMPARE(readBytes(path), written);
    // A listing with just the file shows that the write left no temporary file beside it.
    QCOMPARE(namesIn(dir.path()), QStringList{"f.txt"});
}

void TextFileTest::readFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("missing file") << "missing.txt";
    QTest::addRow("directory") << "sub";
    QTest::addRow("empty path") << "";
}

void TextFileTest::readFailures() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // An empty name is passed on as an empty path. Through dir.filePath() it would name the
    // temporary directory itself and only repeat the directory row.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    QVERIFY_THROWS_EXCEPTION(TarvenError, text::readTextFile(path));
}

void TextFileTest::failedWriteLeavesTheOldFileWhole_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<bool>("linked");
    // A file replaced through a new file in the same directory.
    QTest::addRow("replace") << 8 * 1024 << false;
    // A hard-linked file is written in place, its old text copied aside first.
    QTest::addRow("in place") << 8 * 1024 << true;
    // No room even for the copy aside: the file is never touched.
    QTest::addRow("in place, no room for the copy") << 40 * 1024 << true;
}

void TextFileTest::failedWriteLeavesTheOldFileWhole() {
    QFETCH(int, oldSize);
    QFETCH(bool, linked);
    // The new text is 100 KiB and cannot fit on 64 KiB in any row. With 8 KiB of old text a copy
    // of it still fits; with 40 KiB only about 24 KiB is left, so the copy aside fails first.
    SmallDisk disk(64);
    if (!disk.mounted())
        QSKIP("A full disk needs a 64 KiB tmpfs, which only root can mount here: not tested.");
    const QString path = disk.filePath(QStringLiteral("weapons.qc"));
    QByteArray old;
    // Each line is 14 digits and CR LF, 16 bytes, so both sizes are hit exactly: 8 KiB is 512
    // lines. Numbered lines differ from each other, so a lost, moved or cut part shows in the
    // comparison.
    for (int i = 0; old.size() < oldSize; ++i)
        old += QByteArray::number(i).rightJustified(14, '0') + "\r\n";
    writeBytes(path, old);
    if (linked)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(disk.filePath(QStringLiteral("other.qc"))).constData()),
                 0);
    // Taken after the second link is made, so that the link counts as expected and only files
    // added by the failed write make a difference.
    const QStringList before = namesIn(disk.path());

    // The letter n does not occur in the old text, so even a partly overwritten file would fail
    // the next check.
    QVERIFY_THROWS_EXCEPTION(TarvenError, text::writeTextFile(path, QString(100 * 1024, u'n')));
    QVERIFY(readBytes(path) == old);
    QCOMPARE(namesIn(disk.path()), before);
    // Nothing was left behind to fill the disk: a small write goes through (where a copy
    // aside of the old text fits).
    if (oldSize <= 16 * 1024) {
        // The 40 KiB row is left out: its file is still linked, so even a small write needs a copy
        // aside that does not fit.
        text::writeTextFile(path, QStringLiteral("small"));
        QCOMPARE(readBytes(path), QByteArray("small\r\n"));
    }
}

void TextFileTest::permissionsKeptAfterAReplace_data() {
    QTest::addColumn<int>("mode");
    QTest::addRow("0640") << 0640;
    QTest::addRow("0755") << 0755;
    QTest::addRow("0600") << 0600;
    // A new file under the common umask 022 comes out as 0644 even when 0664 is asked for, so this
    // row needs the mode to be set explicitly on the new file.
    QTest::addRow("0664") << 0664;
}

void TextFileTest::permissionsKeptAfterAReplace() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.sh"));
    writeBytes(path, "old\r\n");
    // Set explicitly because the mode writeBytes leaves depends on the umask of whoever runs the
    // tests.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    text::writeTextFile(path, QStringLiteral("new"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    // The mask drops the file type bits of st_mode and keeps the permissions with the set-ID and
    // sticky bits, which should be zero here.
    QCOMPARE(int(statOf(path).st_mode & 07777), mode);
}

void TextFileTest::ownerKeptWhenRootWrites() {
    if (!isRoot())
        QSKIP("Only root can write a file that another user owns: not tested.");
    // Root editing a user's file must not leave it owned by root: the user could no longer
    // save it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.qc"));
    writeBytes(path, "old\r\n");
    // Done after writeBytes, as the file must exist first. From here on a new file made by root
    // would belong to root, unless the layer gives it back to the old owner.
    giveTo(path, nobody, 0644);
    text::writeTextFile(path, QStringLiteral("new"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(statOf(path).st_uid, nobody);
    QCOMPARE(statOf(path).st_gid, gid_t(nobody));
    QCOMPARE(int(statOf(path).st_mode & 07777), 0644);
    QCOMPARE(namesIn(dir.path()), QStringList{"user.qc"});
}

void TextFileTest::unprivilegedWrites_data() {
    QTest::addColumn<int>("dirMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("fileOwnedByNobody");
    QTest::addColumn<bool>("written");
    // The directory would let a new file be renamed over the read-only one.
    QTest::addRow("read-only file") << 0777 << 0444 << true << false;
    // Another user has only the last digit of the mode: 4 in 0644 allows reading, while 6 in the
    // 0666 row below also allows writing. The directory mode is the same in both, so only the
    // file's mode decides.
    QTest::addRow("read-only file of another user") << 0777 << 0644 << false << false;
    // Writable, but owned by another user: written in place, so the owner stays.
    QTest::addRow("writable file of another user") << 0777 << 0666 << false << true;
    QTest::addRow("own file") << 0755 << 0644 << true << true;
    // No new file can be made beside it: written in place, as a direct write would, with the
    // safety copy in that user's private store.
    QTest::addRow("writable file, read-only directory") << 0555 << 0666 << true << true;
}

void TextFileTest::unprivilegedWrites() {
    QFETCH(int, dirMode);
    QFETCH(int, fileMode);
    QFETCH(bool, fileOwnedByNobody);
    QFETCH(bool, written);
    // An empty text means that the helper can run as nobody; otherwise it holds the reason shown
    // for the skip.
    if (const QString why = whyNobodyCannotRun(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Without root a file cannot be given to someone else, so only the rows where the writer owns
    // the file can be set up.
    if (!isRoot() && !fileOwnedByNobody)
        QSKIP("A file of another user needs root to set up: not tested.");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.qc"));
    writeBytes(path, "old text\r\n");
    // As root this gives 65534 for a file of nobody and 0 for a file of another user. Without root
    // it is the id of the current user, who then takes the place of nobody as the owner.
    const uid_t owner = fileOwnedByNobody && isRoot() ? nobody : ::geteuid();
    if (isRoot()) {
        giveTo(path, owner, static_cast<mode_t>(fileMode));
        // QTemporaryDir makes a directory that only its owner may enter. Giving it to nobody lets
        // the helper reach the file and makes the owner digit of dirMode count: 5 in 0555 allows
        // entering but not creating a file.
        giveTo(dir.path(), nobody, static_cast<mode_t>(dirMode));
    } else {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(fileMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), static_cast<mode_t>(dirMode)),
                 0);
    }

    // The result is stored and compared only after the directory is back at 0700. A failed
    // comparison returns at once, and a directory left at 0555 could not be emptied by an ordinary
    // user.
    const int result = writeAsNobody(path, QStringLiteral("new text"));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    QCOMPARE(result, written ? 0 : 2);
    QCOMPARE(readBytes(path), written ? QByteArray("new text\r\n") : QByteArray("old text\r\n"));
    // Owner, mode and directory listing are checked for refused and written rows alike: neither
    // outcome may change them or leave a file behind.
    QCOMPARE(statOf(path).st_uid, owner);
    QCOMPARE(int(statOf(path).st_mode & 07777), fileMode);
    QCOMPARE(namesIn(dir.path()), QStringList{"locked.qc"});
}

void TextFileTest::nameWithANulIsRefused() {
    // The system reads a name only up to its NUL, so the write would land on another file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("weapons.qc"));
    writeBytes(path, "old\r\n");
    QVERIFY_THROWS_EXCEPTION(
        TarvenError,
        text::writeTextFile(path + QChar(0) + QStringLiteral(".snip"), QStringLiteral("new")));
    // This is the file the system would have opened, as the name up to the NUL is exactly
    // weapons.qc.
    QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    QCOMPARE(namesIn(dir.path()), QStringList{"weapons.qc"});
}

void TextFileTest::hardLinksKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qc"));
    const QString other = dir.filePath(QStringLiteral("b.qc"));
    writeBytes(path, "old\r\n");
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    // A user's files beside it, whatever their names, are not the layer's to touch.
    for (const QString& name : namesIn(dir.path()))
        writeBytes(dir.filePath(name + QStringLiteral(".tarven-old")), "mine\r\n");
    // Four names by now: both links and a .tarven-old file for each. The loop's list was made once
    // before it started, so the files it adds are not visited themselves.
    const QStringList before = namesIn(dir.path());
    // An equal inode afterwards proves that the file was written in place. A rename over a.qc
    // would give it a new inode and leave b.qc with the old text and a link count of 1.
    const ino_t inode = statOf(path).st_ino;

    text::writeTextFile(path, QStringLiteral("new"));
    // Read through the other name, which shows the new text only while both names still lead to
    // the same file.
    QCOMPARE(readBytes(other), QByteArray("new\r\n"));
    QCOMPARE(statOf(path).st_ino, inode);
    QCOMPARE(statOf(path).st_nlink, nlink_t(2));
    QCOMPARE(namesIn(dir.path()), before);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("a.qc.tarven-old"))), QByteArray("mine\r\n"));
}

void TextFileTest::symlinksKept_data() {
    QTest::addColumn<QStringList>(
        "chain"); // links, each pointing at the next; the last is the file
    QTest::addColumn<bool>("relative");
    QTest::addRow("one link") << QStringList{"link.qc", "real.qc"} << false;
    QTest::addRow("relative link") << QStringList{"link.qc", "real.qc"} << true;
    QTest::addRow("link to a link") << QStringList{"outer.qc", "inner.qc", "real.qc"} << true;
}

void TextFileTest::symlinksKept() {
    QFETCH(QStringList, chain);
    QFETCH(bool, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("src")));
    // The file lies in src while the links lie one level up, so a relative target read against the
    // wrong directory would miss it.
    const QString real = dir.filePath(QStringLiteral("src/") + chain.last());
    writeBytes(real, "old\r\n");
    QString next = real;
    // Built from the file outwards, as each link needs the path of the one it points to. For
    // outer, inner, real the index starts at 1: inner.qc points to src/real.qc, then outer.qc to
    // inner.qc. The index is signed, so the loop can end below 0.
    for (qsizetype i = chain.size() - 2; i >= 0; --i) {
        const QString link = dir.filePath(chain.at(i));
        const QString target = relative ? QDir(dir.path()).relativeFilePath(next) : next;
        QCOMPARE(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0);
        next = link;
    }
    text::writeTextFile(dir.filePath(chain.first()), QStringLiteral("new"));
    QCOMPARE(readBytes(real), QByteArray("new\r\n"));
    // Every name but the last must still be a link. A write that replaced the path it was given
    // would turn the first one into a regular file and leave real.qc old.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QVERIFY(S_ISLNK(statOf(dir.filePath(chain.at(i))).st_mode));
    // Checks the file's own directory, where a temporary file would be left if the link was
    // followed first.
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("src"))), QStringList{chain.last()});
}

void TextFileTest::lineBreakOfTheFileIsKept_data() {
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("written"); // after "x" is put before the text
    QTest::addRow("LF stays LF") << QByteArray("a\nb\n") << QByteArray("xa\nb\n");
    QTest::addRow("CR LF stays CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("xa\r\nb\r\n");
    QTest::addRow("CR stays CR") << QByteArray("a\rb\r") << QByteArray("xa\rb\r");
    // Three LF against one CR LF, so the whole file is written with LF, and the odd line changes
    // on the first save.
    QTest::addRow("mixed takes the majority")
        << QByteArray("a\nb\r\nc\nd\n") << QByteArray("xa\nb\nc\nd\n");
    // One of each kind. CR LF wins a tie, as it also does in the next row, where every count is
    // zero.
    QTest::addRow("a tie is CR LF") << QByteArray("a\nb\r\n") << QByteArray("xa\r\nb\r\n");
    QTest::addRow("no break at all is CR LF") << QByteArray("a") << QByteArray("xa\r\n");
}

void TextFileTest::lineBreakOfTheFileIsKept() {
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.qc"));
    writeBytes(path, onDisk);
    // The text comes back with LF alone, so the break found in the file travels separately in
    // lineBreak. It must be handed to writeTextFile, which otherwise writes CR LF.
    const text::LoadedFile loaded = text::loadTextFile(path);
    text::writeTextFile(path, u'x' + loaded.text, loaded.lineBreak);
    QCOMPARE(readBytes(path), written);
}

void TextFileTest::specialFilesFailAtOnce_data() {
    // The words are matched as they stand and in lower case: \"fifo\" or \"device\" picks the
    // target, anything else the directory, and a leading \"link\" puts a symlink in front of it.
    QTest::addColumn<QString>("kind");
    QTest::addRow("FIFO") << "fifo";
    QTest::addRow("link to a FIFO") << "link to fifo";
    QTest::addRow("device") << "device";
    QTest::addRow("link to a device") << "link to device";
    QTest::addRow("directory") << "directory";
}

void TextFileTest::specialFilesFailAtOnce() {
    QFETCH(QString, kind);
    // A FIFO without a writer held the window forever, a device was read until memory ran
    // out, and a link to either was replaced by a regular file.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // /dev/zero gives bytes without end, so a load that read until the end of the file would not
    // return.
    const QString target = kind.contains(QStringLiteral("fifo"))     ? fifo
                           : kind.contains(QStringLiteral("device")) ? QStringLiteral("/dev/zero")
                                                                     : dir.filePath("sub");
    QString path = target;
    if (kind.startsWith(QStringLiteral("link"))) {
        path = dir.filePath(QStringLiteral("weapons.qc"));
        QCOMPARE(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
            0);
    }
    // Nothing has the FIFO open for writing, so a plain blocking open for reading would wait here
    // and the test would hang, not fail.
    QVERIFY_THROWS_EXCEPTION(TarvenError, text::loadTextFile(path));
    QVERIFY_THROWS_EXCEPTION(TarvenError, text::writeTextFile(path, QStringLiteral("new")));
    // Calls lstat directly and not through statOf, so that a path that has vanished fails this row
    // and does not end the whole program.
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(kind.startsWith(QStringLiteral("link")) ? S_ISLNK(st.st_mode) : !S_ISREG(st.st_mode));
    // The target is checked as well: for a link, the write could have spared the link and still
    // have replaced what it points to.
    QVERIFY(!S_ISREG(statOf(target).st_mode));
}

void TextFileTest::editableLimits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // the file made this long (a sparse tail of NULs)
    QTest::addColumn<bool>("taken");
    QTest::addRow("text") << QByteArray("a\r\n") << qint64(0) << true;
    // The length is needed because of the NUL inside: a, NUL, b, CR and LF make 5 bytes.
    QTest::addRow("a NUL byte") << QByteArray("a\0b\r\n", 5) << qint64(0) << false;
    // 65536 bytes in one line are accepted and 65537 are refused. Neither row has a line break, so
    // the limit applies to a last line without one too.
    QTest::addRow("longest line taken") << QByteArray(64 * 1024, 'x') << qint64(0) << true;
    QTest::addRow("line one too long") << QByteArray(64 * 1024 + 1, 'x') << qint64(0) << false;
    QTest::addRow("over 32 MiB") << QByteArray("a\r\n") << qint64(32) * 1024 * 1024 + 1 << false;
}

void TextFileTest::editableLimits() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.qc"));
    writeBytes(path, bytes);
    if (size > 0)
        QVERIFY(QFile::resize(path, size));
    if (taken) {
        QCOMPARE(text::loadTextFile(path, text::Limits::Editable).text.size(),
                 text::loadTextFile(path).text.size());
        const text::LoadedFile held = text::loadCrLfUtf8File(path);
        QCOMPARE(held.crLfUtf8, crLfUtf8TheLongWay(bytes));
        QVERIFY(held.text.isEmpty());
    } else {
        QVERIFY_THROWS_EXCEPTION(TarvenError, text::loadTextFile(path, text::Limits::Editable));
        // The view's load refuses the same files.
        QVERIFY_THROWS_EXCEPTION(TarvenError, text::loadCrLfUtf8File(path));
    }
}

void TextFileTest::changesOnDiskAreSeen_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::addRow("nothing") << "none" << false;
    QTest::addRow("only read again") << "read" << false;
    // Same size, same second: only the bytes tell.
    QTest::addRow("same size, time kept") << "same size" << true;
    QTest::addRow("longer") << "longer" << true;
    QTest::addRow("removed") << "removed" << true;
    QTest::addRow("replaced by another file") << "replaced" << true;
    QTest::addRow("replaced by a directory") << "directory" << true;
}

void TextFileTest::changesOnDiskAreSeen() {
    QFETCH(QString, change);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.qc"));
    writeBytes(path, "old text\r\n");
    // Loading gives the stamp along with the text, so it describes the same state of the file.
    // Every change below happens after it.
    const text::FileStamp stamp = text::loadTextFile(path).stamp;
    const struct stat before = statOf(path);
    // Reading may move the access time, which must not count as a change.
    if (change == QStringLiteral("read")) {
        text::readTextFile(path);
    } else if (change == QStringLiteral("same size")) {
        writeBytes(path, "new text\r\n");
        // Puts back the access and modification times, to the nanosecond. Old and new text are
        // both 10 bytes long, so neither size nor modification time gives the change away.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    } else if (change == QStringLiteral("longer")) {
        writeBytes(path, "old text\r\nmore\r\n");
    } else if (change == QStringLiteral("removed")) {
        QVERIFY(QFile::remove(path));
    } else if (change == QStringLiteral("replaced")) {
        // The bytes are the same as before, but it is a different file moved over the name, and
        // that counts as a change.
        writeBytes(dir.filePath(QStringLiteral("new")), "old text\r\n");
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("new"))).constData(),
                          QFile::encodeName(path).constData()),
                 0);
    } else if (change == QStringLiteral("directory")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f.qc")));
    }
    QCOMPARE(text::changedOnDisk(stamp, path), changed);

    // The stamp of a write is the file as written.
    if (!changed) {
        // After a save the stamp from the load no longer fits, so a caller must go on with the one
        // writeTextFile returns, or its own save would look like a change by someone else.
        const text::FileStamp written = text::writeTextFile(path, QStringLiteral("mine"));
        QVERIFY(!text::changedOnDisk(written, path));
        QVERIFY(text::changedOnDisk(stamp, path));
    }
}

void TextFileTest::modeAclAndAttributesKept_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("linked");
    QTest::addRow("replaced") << 0640 << false;
    // Root may write a read-only file; the new one was 0644.
    QTest::addRow("read-only, as root") << 0444 << false;
    QTest::addRow("in place") << 0640 << true;
}

void TextFileTest::modeAclAndAttributesKept() {
    QFETCH(int, mode);
    QFETCH(bool, linked);
    // The owner's write bit is missing in 0444, so an ordinary user's write would be refused
    // before there is anything to compare.
    if (mode == 0444 && !isRoot())
        QSKIP("Only root writes a read-only file: not tested.");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.qc"));
    writeBytes(path, "old\r\n");
    const QByteArray name = QFile::encodeName(path);
    if (linked)
        QCOMPARE(::link(name.constData(), QFile::encodeName(dir.filePath("g.qc")).constData()), 0);
    // An access ACL granting user nobody reading (the kernel's binary form: version 2, then
    // tag, permissions and id for each entry).
    QByteArray acl;
    // Appends the lowest byte first, as the binary form is little-endian: put(2, 4) adds 02 00 00
    // 00.
    auto put = [&acl](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    // Five entries of 8 bytes after the 4-byte version make 44 bytes. Only the second entry names
    // a user; the others carry 0xFFFFFFFF, which means no id. The tags must stay in ascending
    // order for the kernel to accept the list.
    const quint32 entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                  {0x02, 4, nobody},
                                  {0x04, 4, 0xFFFFFFFF},
                                  {0x10, 4, 0xFFFFFFFF},
                                  {0x20, 0, 0xFFFFFFFF}};
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    if (::setxattr(name.constData(), "user.origin", "mod", 3, 0) != 0 ||
        ::setxattr(name.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()),
                   0) != 0)
        QSKIP("The temporary directory's file system takes no ACL or user attribute: not tested.");
    // Must come after the ACL is set and before it is read back, since chmod rewrites the ACL's
    // owner, mask and other entries. With 0444 the owner entry drops from 6 to 4.
    QCOMPARE(::chmod(name.constData(), static_cast<mode_t>(mode)), 0);
    // Read back from the file and not taken from acl, because the chmod above may have changed it.
    // A failed read gives an empty array.
    const QByteArray aclBefore = [&] {
        QByteArray value(256, '\0');
        const ssize_t n =
            ::getxattr(name.constData(), "system.posix_acl_access", value.data(), 256);
        value.truncate(n < 0 ? 0 : qsizetype(n));
        return value;
    }();

    text::writeTextFile(path, QStringLiteral("new"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(int(statOf(path).st_mode & 07777), mode);
    char origin[16] = {};
    // The attribute holds three bytes without a closing NUL. The zeroed buffer supplies one, so it
    // can be turned into a QByteArray below.
    QCOMPARE(::getxattr(name.constData(), "user.origin", origin, sizeof origin), ssize_t(3));
    QCOMPARE(QByteArray(origin), QByteArray("mod"));
    QByteArray aclAfter(256, '\0');
    const ssize_t n = ::getxattr(name.constData(), "system.posix_acl_access", aclAfter.data(), 256);
    aclAfter.truncate(n < 0 ? 0 : qsizetype(n));
    QCOMPARE(aclAfter, aclBefore);
    // Two names when linked, the file and g.qc, otherwise one; any more would be a leftover of the
    // write.
    QCOMPARE(namesIn(dir.path()).size(), linked ? 2 : 1);
}

void TextFileTest::longNamesSave_data() {
    QTest::addColumn<int>("length");
    QTest::addRow("249 bytes") << 249;
    // The name alone fills the limit, so a temporary name made by adding even one byte to it could
    // not be created.
    QTest::addRow("255 bytes") << 255;
}

void TextFileTest::longNamesSave() {
    QFETCH(int, length);
    // The temporary name (the name and a suffix) passed the system's limit of 255 bytes.
    QTemporaryDir dir;
    // Three characters go to the ending: 249 is 246 times w and \".qc\". All are ASCII, so
    // characters and bytes count the same.
    const QString path = dir.filePath(QString(length - 3, u'w') + QStringLiteral(".qc"));
    writeBytes(path, "old\r\n");
    text::writeTextFile(path, QStringLiteral("new"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(namesIn(dir.path()), QStringList{QFileInfo(path).fileName()});
}

void TextFileTest::safetyCopyNamedAtTheNextLoad() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qc"));
    writeBytes(path, "old\r\n");
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("b.qc"))).constData()),
             0);
    QVERIFY(text::loadTextFile(path).safetyCopies.isEmpty());
    // A successful in-place save leaves no copy, beside the file or in the store.
    text::writeTextFile(path, QStringLiteral("new"));
    QCOMPARE(namesIn(dir.path()), (QStringList{"a.qc", "b.qc"}));
    QVERIFY(text::privateEntries(QStringLiteral("safety"), QString()).isEmpty());
    // What a save killed after its copy was made leaves: the next load names it (and only the
    // copies of this file).
    const QString copy = text::keepSafetyCopy(path, "old\r\n");
    QVERIFY(!copy.startsWith(dir.path()));
    QVERIFY(!copy.startsWith(QDir::tempPath() + u'/' + QFileInfo(path).fileName()));
    QCOMPARE(int(statOf(copy).st_mode & 07777), 0600);
    QCOMPARE(int(statOf(QFileInfo(copy).absolutePath()).st_mode & 07777), 0700);
    // One the file holds whole (a kill before the file was touched) keeps nothing: it goes.
    const QString whole = text::keepSafetyCopy(path, "ne");
    QStringList both{copy, whole};
    QStringList named = text::loadTextFile(path).safetyCopies;
    both.sort();
    named.sort();
    QCOMPARE(named, both);
    const text::SafetyCopies settled = text::settleSafetyCopies(path);
    QCOMPARE(settled.kept, QStringList{copy});
    QCOMPARE(settled.removed, QStringList{whole});
    QVERIFY(!QFileInfo::exists(whole));
    QCOMPARE(readBytes(copy), QByteArray("old\r\n"));
    QVERIFY(QFile::remove(copy));
}

// Any user may put a file named as a copy beside a mod's file or into the shared temporary
// directory; another user's file, a link or a copy open to others may stand in the store. None
// of them is the text this file had before a save: none is named, none is removed.
void TextFileTest::foreignSafetyCopiesIgnored_data() {
    QTest::addColumn<QString>("where");
    QTest::addRow("beside the file") << "beside";
    QTest::addRow("shared temporary directory") << "temp";
    QTest::addRow("store, another user's file") << "foreign";
    QTest::addRow("store, open to other users") << "open";
    QTest::addRow("store, a link") << "link";
}

void TextFileTest::foreignSafetyCopiesIgnored() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.qc"));
    writeBytes(path, "the text\r\n");
    QString planted;
    if (where == QStringLiteral("beside") || where == QStringLiteral("temp")) {
        if (const QString why = whyNobodyCannotRun(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString folder = where == QStringLiteral("beside") ? dir.path() : QDir::tempPath();
        if (where == QStringLiteral("beside"))
            setMode(dir.path(), 0777);
        planted = QDir(folder).filePath(QStringLiteral("b.qc.safety-Ab12Cd"));
        // Planted by the other user, as that user can.
        const NobodyRun run = runAsNobody(
            QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath(),
            {QStringLiteral("-c"), QStringLiteral("printf 'planted\\r\\n' > \"$0\""), planted},
            30000);
        QVERIFY2(run.finished && run.exitCode == 0, run.output.constData());
    } else {
        planted = text::keepSafetyCopy(path, "the");
        if (where == QStringLiteral("foreign")) {
            if (!isRoot())
                QSKIP("A file of another user in the store needs root to set up: not tested.");
            giveTo(planted, nobody, 0600);
        } else if (where == QStringLiteral("open")) {
            QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0644), 0);
        } else {
            const QString target = dir.filePath(QStringLiteral("elsewhere"));
            writeBytes(target, "the");
            QVERIFY(QFile::remove(planted));
            QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                               QFile::encodeName(planted).constData()),
                     0);
        }
    }
    QVERIFY(text::loadTextFile(path).safetyCopies.isEmpty());
    const text::SafetyCopies settled = text::settleSafetyCopies(path);
    QVERIFY(settled.kept.isEmpty());
    QVERIFY(settled.removed.isEmpty());
    QVERIFY(QFileInfo(planted).isSymLink() || QFileInfo::exists(planted));
    QFile::remove(planted);
}

// Two mods each with a b.qc that starts with the same bytes: the copy made for one is neither
// named for the other nor settled (removed) as held whole by it.
void TextFileTest::safetyCopyTiedToItsFile() {
    QTemporaryDir modA;
    QTemporaryDir modB;
    const QString a = modA.filePath(QStringLiteral("b.qc"));
    const QString b = modB.filePath(QStringLiteral("b.qc"));
    writeBytes(a, "float x;\r\nA\r\n");
    writeBytes(b, "float x;\r\nB\r\n");
    const QString copy = text::keepSafetyCopy(a, "float x;\r\n");
    QVERIFY(text::loadTextFile(b).safetyCopies.isEmpty());
    const text::SafetyCopies settledB = text::settleSafetyCopies(b);
    QVERIFY(settledB.removed.isEmpty());
    QVERIFY(QFileInfo::exists(copy));
    // The same path, but another file there now (removed and made again): not its copy either.
    QCOMPARE(text::loadTextFile(a).safetyCopies, QStringList{copy});
    const QString aside = modA.filePath(QStringLiteral("b.qc.moved"));
    QVERIFY(QFile::rename(a, aside));
    writeBytes(a, "float x;\r\nA\r\n");
    QVERIFY(text::loadTextFile(a).safetyCopies.isEmpty());
    QVERIFY(QFile::remove(a));
    QVERIFY(QFile::rename(aside, a));
    QCOMPARE(text::settleSafetyCopies(a).removed, QStringList{copy});
}

// When the data place cannot be used, the copies fall back to a directory in the temporary
// directory; one that another user made there first (or a link in its place) is refused, and
// nothing is written into it.
void TextFileTest::plantedStoreRefused_data() {
    QTest::addColumn<QString>("planted");
    QTest::addRow("another user's directory") << "foreign";
    QTest::addRow("a link to another directory") << "link";
    QTest::addRow("own, open to all") << "open";
}

void TextFileTest::plantedStoreRefused() {
    QFETCH(QString, planted);
    if (planted == QStringLiteral("foreign") && !isRoot())
        QSKIP("A directory of another user needs root to set up: not tested.");
    QTemporaryDir scratch;
    const QString notADirectory = scratch.filePath(QStringLiteral("file"));
    writeBytes(notADirectory, "x");
    EnvironmentGuard environment({"TMPDIR", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"});
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", notADirectory.toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = scratch.filePath(QStringLiteral("tarven-%1").arg(::geteuid()));
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (planted == QStringLiteral("link")) {
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(),
                           QFile::encodeName(fallback).constData()),
                 0);
    } else {
        QVERIFY(QDir().mkpath(fallback));
        giveTo(fallback, planted == QStringLiteral("foreign") ? nobody : ::geteuid(), 0777);
    }
    const QString path = scratch.filePath(QStringLiteral("a.qc"));
    writeBytes(path, "old\r\n");
    if (planted == QStringLiteral("open")) {
        // This user's own directory is closed, then used.
        const QString copy = text::keepSafetyCopy(path, "old\r\n");
        QVERIFY(copy.startsWith(fallback + u'/'));
        QCOMPARE(int(statOf(fallback).st_mode & 07777), 0700);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(TarvenError, text::keepSafetyCopy(path, "old\r\n"));
    QCOMPARE(namesIn(elsewhere), QStringList());
    if (planted == QStringLiteral("foreign"))
        QCOMPARE(namesIn(fallback), QStringList());
    QVERIFY(text::safetyCopiesOf(path).isEmpty());
}

void TextFileTest::reasonIsTheSystemsText() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // Caught by hand and not with QVERIFY_THROWS_EXCEPTION, because the message itself is checked.
    try {
        text::writeTextFile(dir.filePath(QStringLiteral("sub")), QStringLiteral("x"));
        QFAIL("a directory was written");
    } catch (const TarvenError& error) {
        // Compared with strerror and not with a fixed English text, as the system's wording
        // depends on the locale.
        QVERIFY2(error.message().contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
                 qPrintable(error.message()));
        // The message must name the path too, so that a user can tell which file was refused.
        QVERIFY2(error.message().contains(dir.filePath(QStringLiteral("sub"))),
                 qPrintable(error.message()));
    }
}

TARVEN_TEST(TextFileTest);
#include "text_file_test.moc"
