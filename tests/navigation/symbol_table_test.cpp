// SPDX-License-Identifier: GPL-3.0-or-later
// The whole mod's index: which files, in which order, and what a name leads to.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "navigation/symbol_table.h"
#include "platform/file_names.h"
#include "platform/paths.h"

#include <QTest>
#include <QThread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tarven::navigation;
using namespace tarven::test;

namespace {

// Builds small mods on disk, runs buildSymbolTable over them and compares the index as plain text.
// relativeFiles and places cut the mod folder off each path, so the expected strings hold wherever
// that folder lies, and both keep the order they are given, since order is part of what is tested.
// A test that needs a table writes its files first. Later changes reach the table through
// replaceFile or removeFile, and unsaved text is passed to a query as a separate FileSymbols.
QStringList relativeFiles(const SymbolTable& table, const ModDir& mod) {
    QStringList out;
    // The slash at the end makes the cut leave "sub/a.qc" and not "/sub/a.qc", and keeps a folder
    // whose name merely begins like the mod's from matching.
    const QString root = QDir::cleanPath(mod.path()) + u'/';
    for (const FileSymbolsPtr& file : table.files())
        out << (file->path.startsWith(root) ? file->path.mid(root.size()) : file->path);
    return out;
}

// Gives each location as path, line and kind, for example "b.qc:2 global". The path is copied
// because remove() changes the string it is called on.
QStringList places(const QList<Location>& locations, const ModDir& mod) {
    QStringList out;
    const QString root = QDir::cleanPath(mod.path()) + u'/';
    for (const Location& l : locations)
        out << QStringLiteral("%1:%2 %3")
                   .arg(QString(l.path).remove(root))
                   .arg(l.symbol.line)
                   .arg(kindName(l.symbol.kind));
    return out;
}

} // namespace

class SymbolTableTest : public QObject {
    Q_OBJECT

private slots:
    void progsSrcForms_data() {
        // QFETCH finds a column by name and type, so both must agree with the variables in
        // progsSrcForms.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("entries");
        // The first line names the output file and is no entry. The empty line, the tab and the
        // trailing comment go too, which leaves three names.
        QTest::addRow("classic") << QByteArray(
                                        "../progs.dat\r\n\r\ndefs.qc\r\nsubs.qc // helpers\r\n"
                                        "\tai.qc\r\n")
                                 << QStringList{"defs.qc", "subs.qc", "ai.qc"};
        // A comment does not count as the first line: "../progs.dat" is still taken as the output
        // and dropped.
        QTest::addRow("classic, comment first")
            << QByteArray("// the game\n../progs.dat\ndefs.qc\n") << QStringList{"defs.qc"};
        QTest::addRow("preprocessed")
            << QByteArray("#pragma progs_dat \"../csprogs.dat\"\n#include \"defs.qh\"\n"
                          "#includelist\nmain.qc\n#endlist\n")
            << QStringList{"defs.qh", "main.qc"};
    }
    void progsSrcForms() {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, entries);
        QCOMPARE(progsSrcEntries(list), entries);
    }

    void modOrder() {
        ModDir mod;
        // The backslash in the last entry has to lead to sub/client.qc on systems that separate
        // folders with a slash.
        mod.write("progs.src", "../progs.dat\r\ndefs.qc\r\nWorld.qc\r\nsub\\client.qc\r\n");
        mod.write("defs.qc", "#include \"shared/consts.qh\"\r\nentity self;\r\n");
        mod.write("shared/consts.qh", "float FL_FLY = 1;\r\n");
        // Named "World.qc" in the list, as on a system that ignores letter case.
        mod.write("world.qc", "void() worldspawn = {};\r\n");
        mod.write("sub/client.qc", "void() ClientConnect = {};\r\n");
        mod.write("zz/other.qc", "void() Other = {};\r\n");
        mod.write("aa.qh", "float aa;\r\n");
#ifndef Q_OS_WIN
        // Hidden as the platform hides: a leading dot here, an attribute on Windows.
        mod.write(".hidden/skip.qc", "void() Hidden = {};\r\n");
#endif
        mod.write("notes.txt", "void() NotSource = {};\r\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        // Listed files come first, each followed by what it includes: consts.qh stands right after
        // defs.qc. Files the list leaves out, aa.qh and zz/other.qc, follow at the end.
        QCOMPARE(relativeFiles(table, mod), (QStringList{"defs.qc", "shared/consts.qh", "world.qc",
                                                         "sub/client.qc", "aa.qh", "zz/other.qc"}));
        // One symbol from each of the six files, so nothing was taken from notes.txt or the hidden
        // folder.
        QCOMPARE(table.symbolCount(), 6);
    }

    void filesLargerThanTheReadBuffer() {
        // The build reads every file into one array with room to spare; a file beyond it is
        // read on to its end, and the one after it whole again.
        ModDir mod;
        QByteArray big;
        for (int i = 0; i < 20000; ++i)
            big += "float filler_" + QByteArray::number(i) + ";\r\n";
        mod.write("a.qc", big + "float last_of_big;");
        mod.write("b.qc", "\r\nfloat in_small;\r\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        QCOMPARE(places(table.definitionsOf(u"last_of_big"), mod),
                 QStringList{"a.qc:20001 global"});
        QCOMPARE(table.files().at(0)->identity.size, big.size() + 18);
        // As a later look at the path sees it: an equal identity means nothing changed.
        for (const FileSymbolsPtr& file : table.files())
            QCOMPARE(file->identity, identityOf(file->path));
        QCOMPARE(places(table.definitionsOf(u"in_small"), mod), QStringList{"b.qc:2 global"});
    }

#ifndef Q_OS_WIN
    void linksAndHiddenFiles() {
        ModDir mod;
        mod.write("sub/real.qc", "float real;\n");
        mod.write(".dot.qc", "float dot;\n");
        QVERIFY(QFile::link(mod.filePath("sub/real.qc"), mod.filePath("alias.qc")));
        QVERIFY(QFile::link(mod.filePath("gone.qc"), mod.filePath("broken.qc")));
        QVERIFY(QFile::link(mod.filePath("sub"), mod.filePath("linked")));
        // A linked file is a file; a broken link, a linked folder and a hidden file are not
        // read.
        QCOMPARE(relativeFiles(buildSymbolTable(mod.path()), mod),
                 (QStringList{"alias.qc", "sub/real.qc"}));
        QCOMPARE(subfoldersOf(QDir::cleanPath(mod.path())),
                 QStringList{QDir::cleanPath(mod.path()) + QStringLiteral("/sub")});
    }
#endif

#ifdef Q_OS_LINUX
    void filesNotRead_data() {
        // Each row is a mod: its files ("fifo:" a FIFO, "sparse:SIZE" a sparse file of that
        // size, "link:TARGET" a link), then the sources indexed and those not read with why.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("indexed");
        QTest::addColumn<QStringList>("notRead");
        const QString pipe = QStringLiteral("not a regular file");
        const QString large = QStringLiteral("the file is larger than 32 MiB");
        QTest::addRow("a FIFO linked under a source's name")
            << QStringList{"a.qc=float a;", "pipe=fifo:", "pipe.qc=link:pipe"}
            << QStringList{"a.qc"} << QStringList{"pipe.qc: " + pipe};
        QTest::addRow("a FIFO as a source") << QStringList{"a.qc=float a;", "b.qc=fifo:"}
                                            << QStringList{"a.qc"} << QStringList{"b.qc: " + pipe};
        // Opening it for reading would wait for a writer, and the build with it.
        QTest::addRow("a FIFO as the list")
            << QStringList{"a.qc=float a;", "progs.src=fifo:"} << QStringList{"a.qc"}
            << QStringList{"progs.src: " + pipe};
        QTest::addRow("a linked FIFO as the list")
            << QStringList{"a.qc=float a;", "pipe=fifo:", "progs.src=link:pipe"}
            << QStringList{"a.qc"} << QStringList{"progs.src: " + pipe};
        QTest::addRow("a FIFO the list names")
            << QStringList{"progs.src=progs.dat\nlogs/pipe\na.qc\n", "a.qc=float a;",
                           "logs/pipe=fifo:"}
            << QStringList{"a.qc"} << QStringList{"logs/pipe: " + pipe};
        // A list may name any file: 30 GB of holes would be read whole into memory.
        QTest::addRow("a sparse file the list names")
            << QStringList{"progs.src=progs.dat\nlogs/qconsole.log\na.qc\n", "a.qc=float a;",
                           "logs/qconsole.log=sparse:32212254720"}
            << QStringList{"a.qc"} << QStringList{"logs/qconsole.log: " + large};
        QTest::addRow("a source one byte over the limit")
            << QStringList{"a.qc=float a;", "big.qc=sparse:33554433"} << QStringList{"a.qc"}
            << QStringList{"big.qc: " + large};
        QTest::addRow("a source at the limit")
            << QStringList{"a.qc=float a;", "big.qc=sparse:33554432"}
            << QStringList{"a.qc", "big.qc"} << QStringList{};
        QTest::addRow("a list over the limit")
            << QStringList{"a.qc=float a;", "progs.src=sparse:40000000"} << QStringList{"a.qc"}
            << QStringList{"progs.src: " + large};
    }
    void filesNotRead() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, indexed);
        QFETCH(QStringList, notRead);
        ModDir mod;
        QStringList fifos;
        for (const QString& file : files) {
            const QString name = file.section(u'=', 0, 0);
            const QString what = file.section(u'=', 1);
            const QByteArray path = QFile::encodeName(mod.filePath(name));
            QVERIFY(QDir().mkpath(QFileInfo(mod.filePath(name)).path()));
            if (what == QLatin1String("fifo:")) {
                QVERIFY(::mkfifo(path.constData(), 0600) == 0);
                fifos << mod.filePath(name);
            } else if (what.startsWith(QLatin1String("sparse:"))) {
                mod.write(name, "");
                QVERIFY(::truncate(path.constData(), what.mid(7).toLongLong()) == 0);
            } else if (what.startsWith(QLatin1String("link:"))) {
                QVERIFY(QFile::link(mod.filePath(what.mid(5)), mod.filePath(name)));
            } else {
                mod.write(name, what.toUtf8());
            }
        }
        SymbolTable table;
        QThread* thread = QThread::create([&] { table = buildSymbolTable(mod.path()); });
        thread->start();
        const bool finished = thread->wait(QDeadlineTimer(60000));
        if (!finished) {
            // Stuck in a FIFO's open or read: a writer that comes and goes lets it end.
            for (const QString& fifo : fifos) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            thread->wait();
        }
        delete thread;
        QVERIFY2(finished, "the build waited on a FIFO");
        QCOMPARE(relativeFiles(table, mod), indexed);
        QStringList told;
        const QString root = QDir::cleanPath(mod.path()) + u'/';
        for (const SymbolTable::NotRead& file : table.notRead())
            told << QString(file.path).remove(root) + QStringLiteral(": ") + file.reason;
        QCOMPARE(told, notRead);
    }
#endif

#ifdef Q_OS_LINUX
    void namesNotUtf8() {
        // Files named in Latin-1 (an old mod unpacked as it was): each is indexed under its
        // own bytes, as a list and an #include written in Latin-1 name them; a name the list
        // writes in Latin-1 for a file unpacked into UTF-8 is found too.
        ModDir mod;
        const QByteArray folder = QFile::encodeName(mod.path()) + '/';
        QList<QByteArray> made;
        auto writeRaw = [&](const QByteArray& name, const QByteArray& bytes) {
            const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
            made << folder + name;
        };
        writeRaw("progs.src", "progs.dat\nd\xe9"
                              "f.qc\ncaf\xe9.qc\n");
        writeRaw("d\xe9"
                 "f.qc",
                 "#include \"\xe9t\xe9.qh\"\nfloat in_def;\n");
        writeRaw("\xe9t\xe9.qh", "float in_ete;\n");
        writeRaw("caf\xc3\xa9.qc", "float in_cafe;\n");
        // Qt's reading of the first name: another file, read in its own place.
        writeRaw("d\xef\xbf\xbd"
                 "f.qc",
                 "float in_replacement;\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        QList<QByteArray> order;
        for (const FileSymbolsPtr& file : table.files())
            order << tarven::names::toSystem(file->path).mid(folder.size());
        QCOMPARE(order, (QList<QByteArray>{"d\xe9"
                                           "f.qc",
                                           "\xe9t\xe9.qh", "caf\xc3\xa9.qc",
                                           "d\xef\xbf\xbd"
                                           "f.qc"}));
        QCOMPARE(places(table.definitionsOf(u"in_ete"), mod).size(), 1);
        QCOMPARE(tarven::names::toSystem(table.definitionsOf(u"in_def").first().path), folder +
                                                                                           "d\xe9"
                                                                                           "f.qc");
        QCOMPARE(tarven::names::toSystem(table.definitionsOf(u"in_replacement").first().path),
                 folder + "d\xef\xbf\xbd"
                          "f.qc");
        // As a later look sees them: nothing changed.
        for (const FileSymbolsPtr& file : table.files())
            QCOMPARE(file->identity, identityOf(file->path));
        QCOMPARE(sourcesIn(table.files().first()->path.section(u'/', 0, -2)).size(), 4);
        // QTemporaryDir cannot remove what Qt cannot name.
        for (const QByteArray& path : made)
            ::unlink(path.constData());
    }
#endif

    void deepIncludeChain() {
        // Each file includes the next, and the first one more after it. The walk once took a
        // stack frame a level: a chain of 45,000 ended the program on the index's thread. On
        // a thread with a small stack a far shorter chain shows the same fault.
        ModDir mod;
        constexpr int depth = 5000;
        auto name = [](int level) {
            return QStringLiteral("f%1.qc").arg(level);
        };
        mod.write("progs.src", "progs.dat\nf0.qc\n");
        mod.write(name(0), "#include \"f1.qc\"\n#include \"side.qc\"\nfloat v0;\n");
        for (int level = 1; level < depth; ++level)
            mod.write(name(level),
                      (level + 1 < depth ? "#include \"" + name(level + 1).toLatin1() + "\"\n"
                                         : QByteArray()) +
                          "float v" + QByteArray::number(level) + ";\n");
        mod.write("side.qc", "float side;\n");
        mod.write("alone.qc", "float alone;\n");
        SymbolTable table;
        QThread* thread = QThread::create([&] { table = buildSymbolTable(mod.path()); });
        thread->setStackSize(512 * 1024);
        thread->start();
        QVERIFY(thread->wait(QDeadlineTimer(120000)));
        delete thread;
        // The compiler's order: a file, then what it includes, each include whole before the
        // next; the files no list names last.
        QStringList expected;
        for (int level = 0; level < depth; ++level)
            expected << name(level);
        expected << QStringLiteral("side.qc") << QStringLiteral("alone.qc");
        QCOMPARE(relativeFiles(table, mod), expected);
    }

    void folderLimitBoundsTheWalk() {
        ModDir mod;
        mod.write("top.qc", "float top;\n");
        mod.write("a/b/c/deep.qc", "float deep;\n");
        const SymbolTable cut = buildSymbolTable(mod.path(), 2);
        QCOMPARE(relativeFiles(cut, mod), QStringList{"top.qc"});
        QVERIFY(cut.foldersLeftOut());
        // A tree of exactly the limit is walked whole: nothing is said to be left out.
        const SymbolTable whole = buildSymbolTable(mod.path(), 4);
        QCOMPARE(relativeFiles(whole, mod), (QStringList{"a/b/c/deep.qc", "top.qc"}));
        QVERIFY(!whole.foldersLeftOut());
    }

    void definitions() {
        ModDir mod;
        mod.write("progs.src", "progs.dat\ndefs.qc\ncombat.qc\n");
        // t_damage differs from T_Damage only in case, so it must not turn up when the exact name
        // exists.
        mod.write("defs.qc", "void(entity targ, float damage) T_Damage;\nfloat t_damage;\n"
                             ".float health;\n");
        mod.write("combat.qc", "\n\nvoid(entity targ, float damage) T_Damage =\n{\n};\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        // The body first, the prototype listed after it; the name in another case only when
        // the exact one is missing.
        QCOMPARE(places(table.definitionsOf(u"T_Damage"), mod),
                 (QStringList{"combat.qc:3 function", "defs.qc:1 prototype"}));
        QCOMPARE(places(table.definitionsOf(u"HEALTH"), mod), QStringList{"defs.qc:3 field"});
        QVERIFY(table.definitionsOf(u"nothing").isEmpty());

        // The editor's unsaved text stands in for its file.
        FileSymbols live;
        // The path ties the live text to its file. Index 1 is combat.qc, second in progs.src.
        live.path = table.files().at(1)->path;
        // Only the FileScan part is assigned, so the path set above survives.
        static_cast<FileScan&>(live) =
            scanSymbols(QStringView(u"void(entity targ, float damage) T_Damage = {};"));
        QCOMPARE(places(table.definitionsOf(u"T_Damage", &live), mod),
                 (QStringList{"combat.qc:1 function", "defs.qc:1 prototype"}));
    }

    void matchingNames() {
        ModDir mod;
        mod.write("a.qc", "vector(vector v) aim = {};\nfloat autoaim;\n.float aim_time;\n"
                          "void Aimbot(void) {}\nfloat other;\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        QStringList names;
        for (const Location& l : table.matching(u"AIM", 10))
            names << l.name;
        // The exact name leads, then names that begin with the text, then the one that holds it
        // further in. Aimbot precedes aim_time although it stands later in the file.
        QCOMPARE(names, (QStringList{"aim", "Aimbot", "aim_time", "autoaim"}));
        QCOMPARE(table.matching(u"aim", 2).size(), 2);
    }

    void matchingClassMembers_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("found");
        QTest::addRow("class and member")
            << "CBase::resp"
            << QStringList{"CBaseEntity::Respawn function", "CBaseEntity::Respawn prototype"};
        QTest::addRow("letter case ignored")
            << "cbaseentity::M_I" << QStringList{"CBaseEntity::m_iHealth member"};
        QTest::addRow("every member")
            << "Item::" << QStringList{"CItem::Touch prototype", "CItem::weight member"};
        QTest::addRow("no such class") << "Nothing::Respawn" << QStringList{};
        QTest::addRow("a global is no member") << "::after" << QStringList{};
    }

    // Ctrl+T once found nothing for "Class::member", the form its own list shows.
    void matchingClassMembers() {
        QFETCH(QString, filter);
        QFETCH(QStringList, found);
        ModDir mod;
        mod.write("a.qc",
                  "class CBaseEntity : entity {\n\tfloat m_iHealth;\n"
                  "\tvirtual void(void) Respawn;\n};\n"
                  "void CBaseEntity::Respawn(void) {}\nfloat after;\n"
                  "class CItem : entity {\n\tfloat weight;\n\tvirtual void(void) Touch;\n};\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        QStringList names;
        for (const Location& l : table.matching(filter, 10))
            names << QStringLiteral("%1::%2 %3").arg(l.container, l.name, kindName(l.symbol.kind));
        names.sort();
        QCOMPARE(names, found);
    }

    void namesEndBeforeHighBytes() {
        // A byte from 0x80 on is in no name (both compilers pass it as a blank): the names
        // before such bytes are kept and found, from a file's bytes and from the editor's text.
        ModDir mod;
        mod.write("a.qc", "float b\xe9ta;\nfloat cost; // \x80\nfloat b\xe9;\n");
        mod.write("b.qc", "float caf\xe9;\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        FileSymbols live;
        live.path = table.files().at(0)->path;
        static_cast<FileScan&>(live) = scanSymbols(QStringView(u"float x\u03b1lpha;"));
        QCOMPARE(places(table.definitionsOf(u"B"), mod),
                 (QStringList{"a.qc:1 global", "a.qc:3 global"}));
        QCOMPARE(places(table.definitionsOf(u"CAF"), mod), QStringList{"b.qc:1 global"});
        QVERIFY(table.definitionsOf(u"b\u00e9ta").isEmpty());
        QCOMPARE(places(table.definitionsOf(u"X", &live), mod), QStringList{"a.qc:1 global"});
        QVERIFY(table.definitionsOf(u"b", &live).isEmpty());
    }

    // The index keeps its files by one clean form of their path, and the editor asks it by
    // the same: a path written with `.`, `..`, doubled separators or from the working
    // directory finds the file the build read.
    void filesFoundByAnyFormOfTheirPath_data() {
        QTest::addColumn<QString>("written"); // relative to the mod
        QTest::addRow("plain") << QStringLiteral("sub/a.qc");
        QTest::addRow("dot parts") << QStringLiteral("./sub/./a.qc");
        QTest::addRow("up and down") << QStringLiteral("sub/../sub/a.qc");
        QTest::addRow("doubled separators") << QStringLiteral("sub//a.qc");
    }
    void filesFoundByAnyFormOfTheirPath() {
        QFETCH(QString, written);
        ModDir mod;
        mod.write("sub/a.qc", "float a;\n");
        const SymbolTable table = buildSymbolTable(mod.path());
        QCOMPARE(table.files().size(), 1);
        const QString kept = table.files().first()->path;
        QCOMPARE(tarven::paths::cleanAbsolute(kept), kept);
        QCOMPARE(tarven::paths::cleanAbsolute(mod.path() + u'/' + written), kept);
        CurrentDirGuard back;
        QVERIFY(QDir::setCurrent(mod.path()));
        QCOMPARE(tarven::paths::cleanAbsolute(written), kept);
        QVERIFY(table.file(tarven::paths::cleanAbsolute(written)));
        QCOMPARE(tarven::paths::cleanAbsolute(mod.path() + QStringLiteral("/sub/")),
                 QString(kept).chopped(5));
    }

    void replaceAndRemove() {
        ModDir mod;
        mod.write("a.qc", "float a;\n");
        mod.write("b.qc", "float b;\n");
        SymbolTable table = buildSymbolTable(mod.path());
        mod.write("a.qc", "float a2;\n");
        // Writing the file does not touch the table. The new scan takes the old one's place by
        // path, so it is still found at index 0.
        table.replaceFile(scanFile(table.files().at(0)->path));
        QCOMPARE(table.files().at(0)->nameOf(table.files().at(0)->symbols.at(0)),
                 QStringLiteral("a2"));
        table.removeFile(table.files().at(0)->path);
        QCOMPARE(table.files().size(), 1);
        QCOMPARE(table.definitionsOf(u"b").size(), 1);
        QVERIFY(table.definitionsOf(u"a2").isEmpty());
    }
};

TARVEN_TEST(SymbolTableTest);
#include "symbol_table_test.moc"
