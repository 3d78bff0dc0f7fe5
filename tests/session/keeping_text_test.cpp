// SPDX-License-Identifier: GPL-3.0-or-later
// The write back over a text tied to its file as the text controls tie theirs (the file's
// version: its stamp, its line break, the digest of its text), on real files: a visit writes
// nothing (not the same bytes, not over another program's change, not a removed file back), an
// edited text goes back with the file's own breaks, a change on disk of the same size and time
// keeps both versions, and names up to the system's limit save and keep a copy beside.
#include "platform/text/file_tie.h"
#include "session/write_back.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven;
using namespace tarven::session;

Q_DECLARE_METATYPE(WriteBack)

namespace {

const QByteArray lfQc = "// a.qc\nvoid() main =\n{\n};\n";
const QByteArray crlfQc = "float(entity e) check =\r\n{\r\n};\r\n";

// A text and the version of the file it was read from or written to, with nothing else.
class TiedText : public FileText {
public:
    QString text;

    void load(const QString& path) { text = tie_.load(path).text; }
    bool differsFromFile(const QString& path) const override { return tie_.differs(path, text); }
    bool fileChangedOnDisk(const QString& path) const override { return tie_.changedOnDisk(path); }
    void saveToFile(const QString& path) override { tie_.save(path, text); }
    void saveCopyTo(const QString& path) const override { tie_.saveCopy(path, text); }

private:
    text::FileTie tie_;
};

class Folder {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QStringList files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private:
    QTemporaryDir dir_;
};

} // namespace

class KeepingTextTest : public QObject {
    Q_OBJECT
private slots:
    // A visit writes nothing: not the same bytes (an LF file became CR LF, a git checkout showed
    // every line changed), not over another program's change, not a removed file back.
    void uneditedTextsAreNeverWritten_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addRow("nothing") << "nothing";
        QTest::addRow("changed by another program") << "changed";
        QTest::addRow("removed by another program") << "removed";
    }
    void uneditedTextsAreNeverWritten() {
        QFETCH(QString, meanwhile);
        Folder folder;
        const QString a = folder.write("a.qc", lfQc);
        TiedText text;
        text.load(a);
        const QDateTime before = QFileInfo(a).lastModified();
        if (meanwhile == "changed")
            folder.write("a.qc", "// theirs\n");
        else if (meanwhile == "removed")
            QVERIFY(QFile::remove(a));
        QCOMPARE(writeBack(text, a).outcome, WriteBack::Unchanged);
        if (meanwhile == "nothing") {
            QCOMPARE(folder.read("a.qc"), lfQc);
            QCOMPARE(QFileInfo(a).lastModified(), before);
        } else if (meanwhile == "changed") {
            QCOMPARE(folder.read("a.qc"), QByteArray("// theirs\n"));
        }
        QCOMPARE(folder.files(),
                 meanwhile == "removed" ? QStringList() : QStringList{QStringLiteral("a.qc")});
    }

    // An edited text goes back with the breaks its file came with.
    void editedTextsKeepTheirFilesLineBreaks_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::addRow("LF") << lfQc << QByteArray("\n");
        QTest::addRow("CR LF") << crlfQc << QByteArray("\r\n");
    }
    void editedTextsKeepTheirFilesLineBreaks() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, lineBreak);
        Folder folder;
        const QString a = folder.write("a.qc", bytes);
        TiedText text;
        text.load(a);
        text.text.prepend("//x\n");
        QCOMPARE(writeBack(text, a).outcome, WriteBack::Written);
        QCOMPARE(folder.read("a.qc"), "//x" + lineBreak + bytes);
        // Written: the text is the file's now, and the next write back writes nothing.
        QVERIFY(!text.differsFromFile(a));
        QCOMPARE(writeBack(text, a).outcome, WriteBack::Unchanged);
    }

    // Another program's change of the same size, with the file's time put back: only the bytes
    // tell, and both versions are kept.
    void aChangeOnlyTheBytesTellIsKept() {
        Folder folder;
        const QString a = folder.write("a.qc", lfQc);
        TiedText text;
        text.load(a);
        text.text.prepend("mine ");
        const QDateTime before = QFileInfo(a).lastModified();
        QByteArray theirs = lfQc;
        theirs[3] = 'A';
        folder.write("a.qc", theirs);
        QFile file(a);
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(before, QFileDevice::FileModificationTime));
        file.close();
        const WriteBackResult result = writeBack(text, a);
        QCOMPARE(result.outcome, WriteBack::KeptBeside);
        QCOMPARE(result.copy, a + ".mine");
        QCOMPARE(folder.read("a.qc"), theirs);
        QCOMPARE(folder.read("a.qc.mine"), "mine " + lfQc);
    }

#ifdef Q_OS_UNIX
    // Names up to the system's limit: the temporary name of a save once passed it, and
    // "NAME.mine" of a 251-byte name could not be made, which left dropping the edit the only
    // way out.
    void longNames_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("changedOnDisk");
        QTest::addRow("249, saved") << 249 << false;
        QTest::addRow("255, saved") << 255 << false;
        QTest::addRow("251, kept beside") << 251 << true;
        QTest::addRow("255, kept beside") << 255 << true;
    }
    void longNames() {
        QFETCH(int, length);
        QFETCH(bool, changedOnDisk);
        Folder folder;
        const QString name = QString(length - 3, u'm') + QStringLiteral(".qc");
        const QString path = folder.write(name, crlfQc);
        TiedText text;
        text.load(path);
        text.text.prepend("x");
        if (changedOnDisk)
            folder.write(name, "// theirs\r\n");
        const WriteBackResult result = writeBack(text, path);
        QCOMPARE(result.outcome, changedOnDisk ? WriteBack::KeptBeside : WriteBack::Written);
        if (!changedOnDisk) {
            QCOMPARE(folder.read(name), "x" + crlfQc);
            QCOMPARE(folder.files(), QStringList{name});
            return;
        }
        QCOMPARE(folder.read(name), QByteArray("// theirs\r\n"));
        const QString beside = QFileInfo(result.copy).fileName();
        QCOMPARE(folder.files().size(), 2);
        QVERIFY(folder.files().contains(beside));
        QVERIFY(QFile::encodeName(beside).size() <= 255);
        QVERIFY(beside.startsWith(QStringLiteral("mmmm")));
        QCOMPARE(folder.read(beside), "x" + crlfQc);
    }
#endif
};

TARVEN_TEST(KeepingTextTest);
#include "keeping_text_test.moc"
