// SPDX-License-Identifier: GPL-3.0-or-later
// The pure pieces of the stand-in controls: masks, listing, paths, accelerators, drives.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "platform/controls/file_listing.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/notebook.h"
#include "platform/drives/drives.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace tarven;
using namespace tarven::test;

// Checks the helpers behind the file controls: masks, listings, sorting, path parts, caption
// letters and drives. Most tests feed strings from a _data slot to the slot of the same name, one
// run per row. The two listing tests need real files and make them in a ModDir before they list
// it.
class ListingTest : public QObject {
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void listingSkipsHiddenDirectoriesAndBrokenLinks();
    void maskWithSeveralPatternsListsEachFileOnce();
    void caseBlindOrder_data();
    void caseBlindOrder();
    void joinSelected_data();
    void joinSelected();
    void nameAndFolderParts_data();
    void nameAndFolderParts();
    void accelerators_data();
    void accelerators();
    void filterString();
    void driveOfPicksTheLongestMountPoint_data();
    void driveOfPicksTheLongestMountPoint();
};

void ListingTest::patterns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // "*.*" stands for every file. Read as a plain wildcard it would ask for a dot and lose
    // README.
    QTest::addRow("*.* takes a name without a dot") << "README"
                                                    << "*.*" << true;
    QTest::addRow("*.* takes any name") << "progs.src"
                                        << "*.*" << true;
    QTest::addRow("extension in capitals") << "WEAPONS.QC"
                                           << "*.qc" << true;
    QTest::addRow("other extension") << "weapons.qcx"
                                     << "*.qc" << false;
    // The pattern has to cover the whole name, so ".qc" in the middle is not enough.
    QTest::addRow("longer extension") << "a.qc.bak"
                                      << "*.qc" << false;
    QTest::addRow("exact name, any case") << "PROGS.SRC"
                                          << "progs.src" << true;
    QTest::addRow("exact name, other file") << "progs2.src"
                                            << "progs.src" << false;
    QTest::addRow("htm* takes html") << "index.html"
                                     << "*.htm*" << true;
    // The last star may also stand for nothing: "old.HTM" ends right where it begins.
    QTest::addRow("htm* takes htm") << "old.HTM"
                                    << "*.htm*" << true;
    QTest::addRow("htm* not txt") << "notes.txt"
                                  << "*.htm*" << false;
    QTest::addRow("question mark") << "a1.qc"
                                   << "a?.qc" << true;
    // The question mark takes exactly one character. Here it would use up the dot, and "qc" cannot
    // match ".qc".
    QTest::addRow("question mark needs one") << "a.qc"
                                             << "a?.qc" << false;
    QTest::addRow("blank in name") << "my file.snip"
                                   << "*.snip" << true;
}

void ListingTest::patterns() {
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(listing::matchesPattern(name, pattern), matches);
}

void ListingTest::listingSkipsHiddenDirectoriesAndBrokenLinks() {
    ModDir mod;
    mod.write("b.qc", "b");
    // Written after b.qc but expected before it, so the listing has to sort.
    mod.write("A.qc", "a");
    mod.write(".hidden.qc", "h");
    // The folder's own name fits the mask. It must appear among the subfolders and not among the
    // files.
    mod.write("dir.qc/inner.qc", "a directory named like a source");
    mod.write(".git/config", "x");
    QVERIFY(QFile::link(mod.filePath("b.qc"), mod.filePath("link.qc")));
    // gone.qc is never written, so this link leads nowhere.
    QVERIFY(QFile::link(mod.filePath("gone.qc"), mod.filePath("broken.qc")));
#ifdef Q_OS_WIN
    // Hidden is an attribute there, and a shortcut is a file of its own, whatever it points at.
    for (const char* name : {".hidden.qc", ".git"})
        QVERIFY(SetFileAttributesW(
            reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(mod.filePath(name)).utf16()),
            FILE_ATTRIBUTE_HIDDEN));
    const QStringList expected{"A.qc", "b.qc", "broken.qc", "link.qc"};
#else
    // A working link is listed under its own name, and the one without a target is dropped.
    const QStringList expected{"A.qc", "b.qc", "link.qc"};
#endif
    QCOMPARE(listing::listFiles(mod.path(), "*.qc"), expected);
    QCOMPARE(listing::listSubdirectories(mod.path()), QStringList{"dir.qc"});
    // A folder that does not exist gives an empty list, the same as one without matching files.
    QCOMPARE(listing::listFiles(mod.filePath("missing"), "*.*"), QStringList{});
}

void ListingTest::maskWithSeveralPatternsListsEachFileOnce() {
    ModDir mod;
    mod.write("a.qc", "a");
    mod.write("progs.src", "p");
    mod.write("z.txt", "z");
    QCOMPARE(listing::listFiles(mod.path(), "*.qc;*.src"), (QStringList{"a.qc", "progs.src"}));
    // a.qc fits both patterns and is still listed once. The result is in name order, not grouped
    // by pattern.
    QCOMPARE(listing::listFiles(mod.path(), "*.*;*.qc"),
             (QStringList{"a.qc", "progs.src", "z.txt"}));
    // Blanks around a pattern are cut off, and the part that holds only a blank is dropped.
    QCOMPARE(listing::splitMask(" *.qc ; ;*.src"), (QStringList{"*.qc", "*.src"}));
}

void ListingTest::caseBlindOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    // Signs between the capitals and the small letters sort as if every letter were small.
    QTest::addRow("ascii") << QStringList{"b.qc", "_x.qc",  "A.qc", "a1.qc", "Z.qc",  "a.QC",
                                          "a.qc", "[w].qc", "a",    "B.qc",  "10.qc", "9.qc"}
                           << QStringList{"10.qc", "9.qc", "[w].qc", "_x.qc", "a",    "A.qc",
                                          "a.QC",  "a.qc", "a1.qc",  "B.qc",  "b.qc", "Z.qc"};
    // Accented letters follow all plain ones, by their code and not by a language's alphabet: É
    // comes after b, not next to e.
    QTest::addRow("other letters") << QStringList{"Öl.qc", "b.qc", "öl.qc", "É.qc", "a.qc", "B.qc"}
                                   << QStringList{"a.qc", "B.qc", "b.qc", "É.qc", "Öl.qc", "öl.qc"};
}

void ListingTest::caseBlindOrder() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // The expected row is first checked against a simple sort by the same rule, so a mistake in
    // the row shows up before sortCaseBlind is judged.
    QStringList reference = names;
    std::sort(reference.begin(), reference.end(), [](const QString& a, const QString& b) {
        // Names equal but for case are ordered by a plain comparison, capitals first: A.qc, a.QC,
        // a.qc. Without this second step their order would be left open. Digits compare as
        // characters, so 10.qc precedes 9.qc.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QCOMPARE(reference, sorted);
    listing::sortCaseBlind(names);
    QCOMPARE(names, sorted);
}

void ListingTest::joinSelected_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // The expected paths use the platform's separator, since joinSelected puts that one between
    // folder and name.
    const QString sep = QDir::separator();
    QTest::addRow("plain") << "/home/me/mod"
                           << "a.qc"
                           << "/home/me/mod" + sep + "a.qc";
    // A folder that already ends in a separator gets no second one.
    QTest::addRow("root keeps one separator") << sep << "readme.txt" << sep + "readme.txt";
    // Without a name the result is empty and not the folder, so a caller can tell that nothing is
    // selected.
    QTest::addRow("nothing selected") << "/home/me/mod"
                                      << ""
                                      << "";
}

void ListingTest::joinSelected() {
    QFETCH(QString, directory);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(paths::joinSelected(directory, name), path);
}

void ListingTest::nameAndFolderParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    // The folder part keeps its slash at the end, so folder and name put together give the path
    // again.
    QTest::addRow("file") << "/home/me/mod/weapons.qc"
                          << "weapons.qc"
                          << "/home/me/mod/";
    QTest::addRow("in the root") << "/readme.txt"
                                 << "readme.txt"
                                 << "/";
    QTest::addRow("empty") << ""
                           << ""
                           << "";
    // With no slash the whole text is the name, and the folder is empty.
    QTest::addRow("bare name") << "a.qc"
                               << "a.qc"
                               << "";
}

void ListingTest::nameAndFolderParts() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(paths::fileNamePart(path), name);
    QCOMPARE(paths::folderPart(path), folder);
}

void ListingTest::accelerators_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("letter");
    QTest::addRow("plain") << "&See"
                           << "S";
    QTest::addRow("file caption") << "&See weapons.qc"
                                  << "S";
    QTest::addRow("edit marker") << "[ &Edit weapons.qc]"
                                 << "E";
    // The letter is given as a capital however the caption writes it.
    QTest::addRow("small letter") << "QCman - &misc"
                                  << "M";
    QTest::addRow("none") << "QSG_EXT"
                          << "";
    // Both ampersands of the pair are passed over, and the search goes on to "&C".
    QTest::addRow("double ampersand is a literal") << "A&&B &C"
                                                   << "C";
    // No character follows the ampersand, so there is no letter to give.
    QTest::addRow("ampersand at the end") << "odd&"
                                          << "";
}

void ListingTest::accelerators() {
    QFETCH(QString, caption);
    QFETCH(QString, letter);
    const QChar got = acceleratorOf(caption);
    // A null QChar turned into a QString would be one character long and differ from the empty
    // string in the rows, so it is mapped to an empty string first.
    QCOMPARE(got.isNull() ? QString() : QString(got), letter);
}

void ListingTest::filterString() {
    // Names and masks alternate between the bars, so eight parts make four entries.
    const QList<FilterEntry> entries = parseFilter(
        "All files (*.*)|*.*|Proyect SRC.|progs.src|Text files.|*.txt|Web Docs.|*.htm*");
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(1).name, QStringLiteral("Proyect SRC."));
    QCOMPARE(entries.at(1).mask, QStringLiteral("progs.src"));
    QCOMPARE(entries.at(3).mask, QStringLiteral("*.htm*"));
    // The bar is what makes an entry: "Odd|" counts with an empty mask, while "Lonely" has no mask
    // part and gives none.
    QCOMPARE(parseFilter("Odd|").size(), 1);
    QCOMPARE(parseFilter("Lonely").size(), 0);
}

void ListingTest::driveOfPicksTheLongestMountPoint_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("drive");
    QTest::addRow("on the root file system") << "/usr/share"
                                             << "/";
    QTest::addRow("under a mount") << "/home/me/mod"
                                   << "/home";
    QTest::addRow("the mount itself") << "/home"
                                      << "/home";
    // "/home" begins this path as text, but a mount point has to end where a folder name ends, so
    // only "/" is left.
    QTest::addRow("a name that only begins like a mount") << "/homework/x"
                                                          << "/";
    // "/", "/media" and "/media/usb" all contain the path, and the longest is taken.
    QTest::addRow("nested mount") << "/media/usb/quake"
                                  << "/media/usb";
}

void ListingTest::driveOfPicksTheLongestMountPoint() {
    QFETCH(QString, path);
    QFETCH(QString, drive);
#ifdef Q_OS_WIN
    // QSKIP leaves the function, so on Windows the comparison below is not reached for any row.
    QSKIP("drive letters decide on Windows");
#endif
    // The mount points are passed in, so the result does not depend on what the machine has
    // mounted.
    QCOMPARE(drives::driveOf(path, {"/", "/home", "/media", "/media/usb"}), drive);
}

TARVEN_TEST(ListingTest);
#include "listing_test.moc"
