// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory: the directory list's lines, entering a directory (and one that cannot
// be entered, or was removed), the drive's choice, the names a file list shows and what it keeps
// when its directory changes on disk. In a scratch directory; no list is made.
#include "platform/drives/drives.h"
#include "platform/file_names.h"
#include "session/working_directory.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven;
using namespace tarven::session;

Q_DECLARE_METATYPE(QList<DirectoryLine>)

namespace {

// Puts the process's current directory back whatever a case entered.
class KeepCurrent {
public:
    KeepCurrent() : before_(QDir::currentPath()) {}
    ~KeepCurrent() { QDir::setCurrent(before_); }

private:
    QString before_;
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

class WorkingDirectoryTest : public QObject {
    Q_OBJECT
private slots:
    void theDirectoryListsLines_data() {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QStringList>("subdirectories");
        QTest::addColumn<QList<DirectoryLine>>("lines");
        const QString root = native(QDir::rootPath());
        QTest::addRow("the root") << root << QStringList{"home"}
                                  << QList<DirectoryLine>{{root, root, true},
                                                          {root + "home", "  home", false}};
        QTest::addRow("the root, no sub-directories")
            << root << QStringList() << QList<DirectoryLine>{{root, root, true}};
#ifdef Q_OS_UNIX
        // A Latin-1 name is climbed by its own parts and shown with its byte spelt out; the
        // lines open it by its exact name.
        const QString latin = names::fromSystem("/m\xe9");
        QTest::addRow("names that are not UTF-8")
            << latin + "/x" << QStringList{names::fromSystem("s\xe9")}
            << QList<DirectoryLine>{{"/", "/", true},
                                    {latin, "  m\\xE9", true},
                                    {latin + "/x", "    x", true},
                                    { latin + "/x/" + names::fromSystem("s\xe9"),
                                      "      s\\xE9",
                                      false }};
#endif
    }
    void theDirectoryListsLines() {
        QFETCH(QString, directory);
        QFETCH(QStringList, subdirectories);
        QFETCH(QList<DirectoryLine>, lines);
        QCOMPARE(directoryLines(directory, subdirectories), lines);
    }

    // Each directory on the way down from the root, one level deeper a line, then the
    // sub-directories one level below.
    void theLinesComeDownFromTheRoot() {
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkpath("quake/id1"));
        const QString id1 = native(QDir(scratch.filePath("quake/id1")).canonicalPath());
        const QList<DirectoryLine> lines = directoryLines(id1, {"maps", "progs"});
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.first().path, native(QDir::rootPath()));
        QCOMPARE(lines.first().label, lines.first().path);
        const qsizetype chain = lines.size() - 2;
        for (qsizetype depth = 1; depth < chain; ++depth) {
            const DirectoryLine& line = lines.at(depth);
            QVERIFY(line.open);
            QCOMPARE(native(QFileInfo(line.path).path()), lines.at(depth - 1).path);
            QCOMPARE(line.label, QString(depth * 2, u' ') + QFileInfo(line.path).fileName());
        }
        QCOMPARE(lines.at(chain - 1).path, id1);
        QCOMPARE(lines.at(chain - 2).label.trimmed(), QStringLiteral("quake"));
        const QString indent(chain * 2, u' ');
        QCOMPARE(lines.last(2), (QList<DirectoryLine>{
                                    {id1 + QDir::separator() + "maps", indent + "maps", false},
                                    {id1 + QDir::separator() + "progs", indent + "progs", false}}));
    }

    void enteringADirectory() {
        const KeepCurrent keep;
        QTemporaryDir scratch;
        QDir root(scratch.path());
        QVERIFY(root.mkpath("mod/Sub") && root.mkpath("mod/alpha") && root.mkpath("mod/.hidden"));
        const QString mod = native(root.filePath("mod"));
        WorkingDirectory where;
        QVERIFY(where.directory().isEmpty());
        QVERIFY(where.changesTo(mod));
        QVERIFY(where.enter(mod));
        QCOMPARE(where.directory(), native(QDir(mod).canonicalPath()));
        QCOMPARE(native(QDir::currentPath()), where.directory());
        // The same directory, written otherwise, changes nothing.
        QVERIFY(!where.changesTo(where.directory()));
        QVERIFY(!where.changesTo(where.directory() + QDir::separator()));
        // The lines end with the sub-directories, case-blind, the hidden one left out.
        const QList<DirectoryLine> lines = where.lines();
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines.last(2).at(0).label.trimmed(), QStringLiteral("alpha"));
        QCOMPARE(lines.last().label.trimmed(), QStringLiteral("Sub"));
        QVERIFY(!lines.last().open);
        QCOMPARE(lines.at(lines.size() - 3).path, where.directory());
        QVERIFY(lines.at(lines.size() - 3).open);
        // A directory that cannot be entered leaves the old one in force.
        QVERIFY(!where.enter(native(root.filePath("gone"))));
        QCOMPARE(where.directory(), native(QDir(mod).canonicalPath()));
        QCOMPARE(native(QDir::currentPath()), where.directory());
    }

#ifdef Q_OS_UNIX
    // Another program removed the working directory: it has no path any more, and the one shown
    // stays (taking the empty path made the lines climb "../.." and emptied the caption).
    void aRemovedDirectoryStaysShown() {
        const KeepCurrent keep;
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkdir("mod"));
        WorkingDirectory where;
        QVERIFY(where.enter(scratch.filePath("mod")));
        const QString shown = where.directory();
        QVERIFY(QDir(scratch.path()).rmdir("mod"));
        where.takeCurrent();
        QCOMPARE(where.directory(), shown);
        QVERIFY(!where.lines().isEmpty());
    }
#endif

    void theDrivesChoice() {
        const KeepCurrent keep;
        QTemporaryDir scratch;
        WorkingDirectory where;
        QVERIFY(where.enter(scratch.path()));
        // The working directory's own drive changes nothing.
        QVERIFY(where.directoryForDrive(drives::driveOf(where.directory())).isEmpty());
        // Nor does one that cannot be entered.
        QVERIFY(where.directoryForDrive(native(scratch.filePath("no-such-drive"))).isEmpty());
    }

    void theNamesAListShows() {
        const QStringList exact{"a.qc", names::fromSystem("d\xe9.qc"), "weapons.qc"};
#ifdef Q_OS_UNIX
        // A Latin-1 byte, which is not UTF-8, spelt out.
        QCOMPARE(shownNames(exact), (QStringList{"a.qc", "d\\xE9.qc", "weapons.qc"}));
#else
        // Windows names are UTF-16 already: shown as they are.
        QCOMPARE(shownNames(exact), exact);
#endif
        QVERIFY(shownNames({}).isEmpty());
    }

    void whatAListKeepsWhenItsDirectoryChanges_data() {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("now");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("selectedRow");
        const QStringList ab{"a.qc", "b.qc"};
        QTest::addRow("the same names") << ab << ab << "b.qc"
                                        << "b.qc" << false << -1 << -1;
        QTest::addRow("a file added before the selection")
            << ab << QStringList{"0.qc", "a.qc", "b.qc"} << "b.qc"
            << "b.qc" << true << 2 << 2;
        QTest::addRow("the selected file removed") << ab << QStringList{"a.qc"} << "b.qc"
                                                   << "b.qc" << true << -1 << -1;
        // Moved with the keyboard's focus but not selected: the focus stays where it was.
        QTest::addRow("current without a selection")
            << ab << QStringList{"a.qc", "b.qc", "c.qc"} << "a.qc" << QString() << true << 0 << -1;
        QTest::addRow("nothing chosen")
            << ab << QStringList{"b.qc"} << QString() << QString() << true << -1 << -1;
        QTest::addRow("the list emptied") << ab << QStringList() << "a.qc"
                                          << "a.qc" << true << -1 << -1;
    }
    void whatAListKeepsWhenItsDirectoryChanges() {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, now);
        QFETCH(QString, current);
        QFETCH(QString, selected);
        QFETCH(bool, changed);
        QFETCH(int, currentRow);
        QFETCH(int, selectedRow);
        const FollowedList followed = followDirectory(shown, now, current, selected);
        QCOMPARE(followed.changed, changed);
        QCOMPARE(followed.currentRow, currentRow);
        QCOMPARE(followed.selectedRow, selectedRow);
    }
};

TARVEN_TEST(WorkingDirectoryTest);
#include "working_directory_test.moc"
