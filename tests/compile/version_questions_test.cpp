// SPDX-License-Identifier: GPL-3.0-or-later
// A compiler's version is asked once, off the window's wait, and again when its file changes;
// one that never answers is stopped.
#include "compile/version_questions.h"
#include "support/fixtures.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using tarven::compile::VersionQuestions;
using tarven::test::ModDir;

namespace {

QString executable(const ModDir& dir, const QString& name, const QByteArray& script) {
    const QString path = dir.write(name, script);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace

class VersionQuestionsTest : public QObject {
    Q_OBJECT
private slots:
    void askedOnceAndAgainWhenTheFileChanges() {
        ModDir dir;
        const QString program = executable(
            dir, "fastqcc", "#!/bin/sh\necho asked >> \"$0.asked\"\necho 'FASTQCC 1.23'\n");
        VersionQuestions versions;
        QSignalSpy known(&versions, &VersionQuestions::versionKnown);
        QCOMPARE(versions.versionOf(program), QString());
        QVERIFY(versions.versionPending(program));
        QVERIFY(known.wait());
        QVERIFY(!versions.versionPending(program));
        QCOMPARE(versions.versionOf(program), QStringLiteral("FASTQCC 1.23"));
        QCOMPARE(versions.versionOf(program), QStringLiteral("FASTQCC 1.23"));
        QCOMPARE(dir.read("fastqcc.asked"), QByteArray("asked\n"));
        // Another build of it in the same place is asked anew.
        executable(dir, "fastqcc", "#!/bin/sh\necho 'FASTQCC 1.24'\n");
        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(versions.versionOf(program), QString());
        QVERIFY(known.wait());
        QCOMPARE(versions.versionOf(program), QStringLiteral("FASTQCC 1.24"));
    }

    // A program that is not there, or says nothing of a version, answers with no line.
    void noAnswerIsNoLine() {
        ModDir dir;
        const QString silent = executable(dir, "silent", "#!/bin/sh\nexit 0\n");
        VersionQuestions versions;
        QSignalSpy known(&versions, &VersionQuestions::versionKnown);
        versions.versionOf(silent);
        versions.versionOf(dir.filePath("missing"));
        QTRY_COMPARE(known.size(), 2);
        QCOMPARE(versions.versionOf(silent), QString());
        QVERIFY(!versions.versionPending(silent));
        QVERIFY(!versions.versionPending(dir.filePath("missing")));
    }
};

TARVEN_TEST(VersionQuestionsTest);
#include "version_questions_test.moc"
