// SPDX-License-Identifier: GPL-3.0-or-later
// File names kept as the system's bytes: every name read from a directory goes back to the
// very bytes it was read from, and one that is not UTF-8 shows its odd bytes spelt out.
#include "support/test_registry.h"

#include "platform/file_names.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarven;

class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    void bytesBackAndShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("raw");
        QTest::addRow("ASCII") << QByteArray("weapons.qc") << QStringLiteral("weapons.qc") << false;
        QTest::addRow("UTF-8") << QByteArray("d\xc3\xa9"
                                             "f.qc")
                               << QStringLiteral("d\u00e9f.qc") << false;
        QTest::addRow("beyond 16 bits")
            << QByteArray("\xf0\x9f\x98\x80.qc") << QStringLiteral("\U0001F600.qc") << false;
        QTest::addRow("U+FFFD itself") << QByteArray("d\xef\xbf\xbd"
                                                     "f.qc")
                                       << QStringLiteral("d\uFFFDf.qc") << false;
        QTest::addRow("Latin-1") << QByteArray("d\xe9"
                                               "f.qc")
                                 << QStringLiteral("d\\xE9f.qc") << true;
        QTest::addRow("a lone continuation byte")
            << QByteArray("\x80x") << QStringLiteral("\\x80x") << true;
        QTest::addRow("an overlong slash") << QByteArray("a\xc0\xaf"
                                                         "b")
                                           << QStringLiteral("a\\xC0\\xAFb") << true;
        QTest::addRow("an encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xED\\xA0\\x80") << true;
        QTest::addRow("cut short at the end")
            << QByteArray("ab\xe2\x82") << QStringLiteral("ab\\xE2\\x82") << true;
        QTest::addRow("beyond U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\\xF4\\x90\\x80\\x80") << true;
        QTest::addRow("an odd byte after a character beyond 16 bits")
            << QByteArray("\xf0\x9f\x98\x80\xff") << QStringLiteral("\U0001F600\\xFF") << true;
    }
    void bytesBackAndShown() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, raw);
        const QString name = names::fromSystem(bytes);
        QCOMPARE(names::toSystem(name), bytes);
        QCOMPARE(names::shown(name), shown);
        QCOMPARE(names::holdsRawBytes(name), raw);
        // Qt's reading, for the names it reads whole, is the same.
        if (!raw)
            QCOMPARE(name, QFile::decodeName(bytes));
    }

    void openedAndFoundByTheirBytes() {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        const QByteArray latin = folder + "d\xe9"
                                          "f.qc";
        const QByteArray replacement = folder + "d\xef\xbf\xbd"
                                                "f.qc";
        for (const auto& [path, text] :
             {std::pair{latin, QByteArray("latin")}, std::pair{replacement, QByteArray("fffd")}}) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
            ::close(fd);
        }
        const QString latinPath = names::fromSystem(latin);
        QVERIFY(names::exists(latinPath));
        QFile file;
        QVERIFY(names::openToRead(file, latinPath));
        QCOMPARE(file.readAll(), QByteArray("latin"));
        QVERIFY(::unlink(latin.constData()) == 0);
        // Gone, it is not found under the name Qt would make of it.
        QVERIFY(!names::exists(latinPath));
        QFile again;
        QVERIFY(!names::openToRead(again, latinPath));
        QVERIFY(::unlink(replacement.constData()) == 0);
    }

    // A current directory whose own name is not UTF-8: entered, named back, and the names
    // relative to it joined to it, by its bytes (Qt names a directory of U+FFFD there).
    void currentDirectoryByItsBytes() {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + "/m\xe9ps";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const int fd = ::open((folder + "/a.qc").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "float a;", 8), ssize_t(8));
        ::close(fd);
        const QString before = names::currentPath();
        QVERIFY(names::setCurrent(names::fromSystem(folder)));
        const QString here = names::currentPath();
        const QString absolute = names::absolute(QStringLiteral("sub/../a.qc"));
        qint64 size = -1;
        QDateTime modified;
        const bool found = names::sizeAndTime(QStringLiteral("a.qc"), size, modified);
        QVERIFY(names::setCurrent(before));
        QCOMPARE(names::toSystem(here), folder);
        QCOMPARE(names::toSystem(absolute), folder + "/a.qc");
        QVERIFY(found);
        QCOMPARE(size, qint64(8));
        QVERIFY(modified.isValid());
        // Not there: the current directory stays.
        QVERIFY(!names::setCurrent(names::fromSystem(folder + "/none")));
        QCOMPARE(names::currentPath(), before);
        QVERIFY(::unlink((folder + "/a.qc").constData()) == 0);
        QVERIFY(::rmdir(folder.constData()) == 0);
    }
};

TARVEN_TEST(FileNamesTest);
#include "file_names_test.moc"
