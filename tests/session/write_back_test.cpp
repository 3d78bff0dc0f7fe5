// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for writing an edited text back to its file: nothing for an unedited text, the
// file for an edited one, a ".mine" copy beside a file another program changed, and a failure
// with its reason; asked of a text that answers from a table, and written into a real folder.
#include "platform/error.h"
#include "session/write_back.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven;
using namespace tarven::session;

Q_DECLARE_METATYPE(WriteStep)
Q_DECLARE_METATYPE(WriteBack)

namespace {

// A text that answers the facts it is given and writes its bytes into real files.
class TableText : public FileText {
public:
    bool differs = false;
    bool changed = false;
    QString failure; // thrown by every write when not empty
    mutable int diskAsked = 0;

    bool differsFromFile(const QString&) const override { return differs; }
    bool fileChangedOnDisk(const QString&) const override {
        ++diskAsked;
        return changed;
    }
    void saveToFile(const QString& path) override { write(path, "saved"); }
    void saveCopyTo(const QString& path) const override { write(path, "copy"); }

private:
    void write(const QString& path, const QByteArray& bytes) const {
        if (!failure.isEmpty())
            throw TarvenError(failure);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

class WriteBackTest : public QObject {
    Q_OBJECT
private slots:
    void theStepFromTheFacts_data() {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("differs");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<WriteStep>("step");
        QTest::addRow("no file") << false << true << false << WriteStep::Nothing;
        QTest::addRow("no file, a file there") << false << true << true << WriteStep::Nothing;
        // A visit changes nothing, even of a file another program removed or rewrote.
        QTest::addRow("unedited") << true << false << false << WriteStep::Nothing;
        QTest::addRow("unedited, changed on disk") << true << false << true << WriteStep::Nothing;
        QTest::addRow("edited") << true << true << false << WriteStep::WriteFile;
        QTest::addRow("edited, changed on disk") << true << true << true << WriteStep::CopyBeside;
    }
    void theStepFromTheFacts() {
        QFETCH(bool, hasFile);
        QFETCH(bool, differs);
        QFETCH(bool, changed);
        QFETCH(WriteStep, step);
        QCOMPARE(writeStep(hasFile, differs, changed), step);
    }

    void whatIsWrittenWhere_data() {
        QTest::addColumn<bool>("differs");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("mineTaken");
        QTest::addColumn<WriteBack>("outcome");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("copy");
        QTest::addRow("unedited") << false << true << false << WriteBack::Unchanged
                                  << QByteArray("theirs") << QString();
        QTest::addRow("edited") << true << false << false << WriteBack::Written
                                << QByteArray("saved") << QString();
        QTest::addRow("changed on disk") << true << true << false << WriteBack::KeptBeside
                                         << QByteArray("theirs") << "a.qc.mine";
        // An older copy beside is the user's too: never written over.
        QTest::addRow("changed on disk, a copy beside already")
            << true << true << true << WriteBack::KeptBeside << QByteArray("theirs")
            << "a.qc.mine.1";
    }
    void whatIsWrittenWhere() {
        QFETCH(bool, differs);
        QFETCH(bool, changed);
        QFETCH(bool, mineTaken);
        QFETCH(WriteBack, outcome);
        QFETCH(QByteArray, file);
        QFETCH(QString, copy);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.qc"));
        QFile theirs(path);
        QVERIFY(theirs.open(QIODevice::WriteOnly) && theirs.write("theirs") == 6);
        theirs.close();
        if (mineTaken) {
            QFile older(path + QStringLiteral(".mine"));
            QVERIFY(older.open(QIODevice::WriteOnly) && older.write("older") == 5);
        }
        TableText text;
        text.differs = differs;
        text.changed = changed;
        const WriteBackResult result = writeBack(text, path);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(read(path), file);
        QCOMPARE(result.copy, copy.isEmpty() ? QString() : dir.filePath(copy));
        if (!copy.isEmpty())
            QCOMPARE(read(result.copy), QByteArray("copy"));
        if (mineTaken)
            QCOMPARE(read(path + QStringLiteral(".mine")), QByteArray("older"));
        QVERIFY(result.reason.isEmpty());
        // A text that is the file's asks nothing of the disk.
        QCOMPARE(text.diskAsked, differs ? 1 : 0);
    }

    void noFileIsNeverWritten() {
        TableText text;
        text.differs = true;
        QCOMPARE(writeBack(text, QString()).outcome, WriteBack::Unchanged);
        QCOMPARE(text.diskAsked, 0);
    }

    void aFailedWriteSaysWhy_data() {
        QTest::addColumn<bool>("changed");
        QTest::addRow("the file") << false;
        QTest::addRow("the copy beside") << true;
    }
    void aFailedWriteSaysWhy() {
        QFETCH(bool, changed);
        QTemporaryDir dir;
        TableText text;
        text.differs = true;
        text.changed = changed;
        text.failure = QStringLiteral("Cannot create file: disk full");
        const WriteBackResult result = writeBack(text, dir.filePath(QStringLiteral("a.qc")));
        QCOMPARE(result.outcome, WriteBack::Failed);
        QCOMPARE(result.reason, text.failure);
        QVERIFY(result.copy.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void theKeptBesideLine() {
        const QString path = QDir::fromNativeSeparators(QDir::tempPath()) + "/mod/a.qc";
        QCOMPARE(keptBesideLine(path, path + ".mine", QStringLiteral("the editor's text")),
                 ":: Changed on disk: " + QDir::toNativeSeparators(path) +
                     "; the editor's text is kept in " + QDir::toNativeSeparators(path + ".mine"));
    }
};

TARVEN_TEST(WriteBackTest);
#include "write_back_test.moc"
