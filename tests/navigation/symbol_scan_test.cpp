// SPDX-License-Identifier: GPL-3.0-or-later
// The lexer and the declarations of both dialects, on lines as real mods write them.
#include "support/test_registry.h"

#include "navigation/symbol_scan.h"
#include "platform/text/text_file.h"

#include <QTest>

using namespace tarven::navigation;

namespace {

// "line kind name", the container before the name as "Container::name".
QStringList described(const FileScan& scan) {
    QStringList out;
    // A container of 0 means the symbol stands in none, and then nothing is put before the name.
    // The last three values are filled in by one arg() call, so a percent sign in one of them
    // cannot be taken for a place to fill.
    for (const Symbol& s : scan.symbols)
        out << QStringLiteral("%1 %2 %3%4")
                   .arg(s.line)
                   .arg(kindName(s.kind),
                        s.container == 0 ? QString() : scan.containerOf(s) + QStringLiteral("::"),
                        scan.nameOf(s));
    return out;
}

} // namespace

class SymbolScanTest : public QObject {
    Q_OBJECT

private slots:
    void declarations_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("expected");

        QTest::addRow("classic function")
            << QByteArray("void() main =\r\n{\r\n\tlocal float f;\r\n};\r\n")
            << QStringList{"1 function main"};
        QTest::addRow("classic vector function")
            << QByteArray("vector(vector org, float n) aim =\n{\n\treturn org;\n};\n")
            << QStringList{"1 function aim"};
        QTest::addRow("classic prototype")
            << QByteArray("void(entity targ, entity inflictor, entity attacker, float damage) "
                          "T_Damage;\n")
            << QStringList{"1 prototype T_Damage"};
        QTest::addRow("builtins")
            << QByteArray("float(float v) rint = #36;\nvector(vector v) vectoangles\t= #51;\n"
                          "void(vector o, vector d, float color, float count) particle = #48;\n")
            << QStringList{"1 builtin rint", "2 builtin vectoangles", "3 builtin particle"};
        QTest::addRow("fields")
            << QByteArray(".float health, max_health;\n.void() th_stand;\n.vector\torigin;\n"
                          ".void(entity attacker, float damage) th_pain;\n")
            << QStringList{"1 field health", "1 field max_health", "2 field th_stand",
                           "3 field origin", "4 field th_pain"};
        QTest::addRow("globals and constants")
            << QByteArray("entity self;\nfloat time, frametime;\nfloat FL_FLY = 1;\n"
                          "string string_null;\nvector VEC_ORIGIN = '0 0 0';\n"
                          "float a = 1, b, c = 2;\n")
            << QStringList{"1 global self",     "2 global time",        "2 global frametime",
                           "3 constant FL_FLY", "4 global string_null", "5 constant VEC_ORIGIN",
                           "6 constant a",      "6 global b",           "6 constant c"};
        QTest::addRow("var and const")
            << QByteArray("var float autocvar_sv_x = 5;\nconst float PI = 3.14;\n"
                          "float weights[10];\nstring names[3] = {\"a\", \"b\", \"c\"};\n")
            << QStringList{"1 global autocvar_sv_x", "2 constant PI", "3 global weights",
                           "4 constant names"};
        QTest::addRow("frame macros and frame functions")
            << QByteArray("$cd id1/models/soldier3\n$origin 0 -6 24\n"
                          "$frame stand1 stand2 stand3\n$frame death1\t// the last\n"
                          "void() army_stand1 =[ $stand1, army_stand2 ] {ai_stand();};\n"
                          "void() army_stand2 =[\t$stand2,\n\tarmy_stand1\t] {ai_stand();};\n")
            << QStringList{"3 frame stand1", "3 frame stand2",         "3 frame stand3",
                           "4 frame death1", "5 function army_stand1", "6 function army_stand2"};
        QTest::addRow("C-style functions")
            << QByteArray("void Foo(float x) {\n\tx = x + 1;\n}\nfloat Bar(entity e);\n"
                          "vector Baz(void) = #99;\nstatic void\nQux(void)\n{\n}\n")
            << QStringList{"1 function Foo", "4 prototype Bar", "5 builtin Baz", "7 function Qux"};
        QTest::addRow("class and its methods")
            << QByteArray("class CBaseEntity : entity {\n"
                          "\tfloat m_iHealth;\n"
                          "\tvirtual void(void) Respawn;\n"
                          "\tnonvirtual void Spawned(void) { m_iHealth = 100; }\n"
                          "\tvoid CBaseEntity(void);\n"
                          "};\n"
                          "void CBaseEntity::Respawn(void) {\n"
                          "\tprint(\"{\\n\");\n"
                          "}\n"
                          "float after;\n")
            << QStringList{"1 type CBaseEntity",
                           "2 member CBaseEntity::m_iHealth",
                           "3 prototype CBaseEntity::Respawn",
                           "4 function CBaseEntity::Spawned",
                           "5 prototype CBaseEntity::CBaseEntity",
                           "7 function CBaseEntity::Respawn",
                           "10 global after"};
        QTest::addRow("struct, enum, typedef")
            << QByteArray("typedef struct {\n\tfloat x;\n\tvector v;\n} point_t;\n"
                          "enum { WEAPON_NONE, WEAPON_AXE = 2, WEAPON_GUN };\n"
                          "enumflags weaponflags_t { WF_A, WF_B };\n"
                          "struct pair { float a; float b; };\n"
                          "typedef float score_t;\n")
            << QStringList{"2 member x",
                           "3 member v",
                           "4 type point_t",
                           "5 enum value WEAPON_NONE",
                           "5 enum value WEAPON_AXE",
                           "5 enum value WEAPON_GUN",
                           "6 type weaponflags_t",
                           "6 enum value weaponflags_t::WF_A",
                           "6 enum value weaponflags_t::WF_B",
                           "7 type pair",
                           "7 member pair::a",
                           "7 member pair::b",
                           "8 type score_t"};
        QTest::addRow("comments hide definitions")
            << QByteArray("// void() fake =\n/* float(float x) alsofake = #1;\n*/\n"
                          "void() real = {}; // float notme;\n")
            << QStringList{"4 function real"};
        QTest::addRow("strings holding braces and comment markers")
            << QByteArray("void() a =\n{\n\tbprint(\"}}} {\");\n"
                          "\tcenterprint(self, \"/* not a comment\");\n\tx = '{ 0 0';\n};\n"
                          "void() b = {};\n")
            << QStringList{"1 function a", "7 function b"};
        QTest::addRow("#ifdef with a head in each branch")
            << QByteArray(
                   "#ifdef CSQC\nvoid Draw(float w) {\n#else\nvoid Draw(float w, float h) {\n"
                   "#endif\n\tdrawfill();\n}\nfloat after;\n")
            << QStringList{"2 function Draw", "4 function Draw", "8 global after"};
        QTest::addRow("#ifdef inside a body")
            << QByteArray("void() f = {\n#ifdef X\n\tif (a) {\n#else\n\tif (b) {\n#endif\n\t}\n};\n"
                          "float after;\n")
            << QStringList{"1 function f", "9 global after"};
        QTest::addRow("#define")
            << QByteArray("#define MAX_CLIENTS 32\n#define VEC_HULL_MIN '-16 -16 -24'\n"
                          "#define LONG(a) \\\n\t(a + 1)\nfloat after;\n")
            << QStringList{"1 macro MAX_CLIENTS", "2 macro VEC_HULL_MIN", "3 macro LONG",
                           "5 global after"};
        QTest::addRow("no final line break") << QByteArray("float x;\nvoid() last = {}")
                                             << QStringList{"1 global x", "2 function last"};
        QTest::addRow("no final semicolon")
            << QByteArray(".float lastfield") << QStringList{"1 field lastfield"};
        QTest::addRow("mixed line breaks")
            << QByteArray("float a;\r\nfloat b;\rfloat c;\nfloat d;\r\n\r\rfloat e;")
            << QStringList{"1 global a", "2 global b", "3 global c", "4 global d", "7 global e"};
        QTest::addRow("unclosed string costs one line")
            << QByteArray("string s = \"oops;\nfloat next;\n")
            << QStringList{"1 constant s", "2 global next"};
        // Bytes from 0x80 on end a name (as both compilers read them) and are nothing special in
        // strings and comments.
        QTest::addRow("Windows-1252 bytes in names, strings, comments")
            << QByteArray("float na\xefve;\n// comm\xe9nt { \x80\nstring s = \"\xe9t\xe9 }\";\n"
                          "void() fu = {\n\tbprint(\"\x80{\\\"\xff\");\n\t/* \xa0} */\n};\n"
                          "float after;\n")
            << QStringList{"1 global na", "3 constant s", "4 function fu", "8 global after"};
        // Both compilers pass such a byte as a blank; fteqcc declares the name before one in a
        // declaration and reads what follows as a new one.
        QTest::addRow("bytes from 0x80 on between names")
            << QByteArray("float a\xd7"
                          "b;\n\xa0"
                          "float c;\nvoid() f\xfc = {\n};\nfloat d;\n")
            << QStringList{"1 global a", "2 global c", "3 prototype f", "5 global d"};
        QTest::addRow("lone CR breaks throughout")
            << QByteArray("float a;\rvoid() b =\r{\r\tx = 1;\r};\r$frame f1 f2\r#define M 1\r"
                          "/* two\rlines */ float c;")
            << QStringList{"1 global a", "2 function b", "6 frame f1",
                           "6 frame f2", "7 macro M",    "9 global c"};
        QTest::addRow("a $frame line ending in blanks")
            << QByteArray("$frame a b \t\r\nfloat after;\r\n")
            << QStringList{"1 frame a", "1 frame b", "2 global after"};
        // The compilers read a `$frame` line's names as runs split by blanks (a byte from 0x80
        // on is one); fteqcc ends the list at `,` or `;`. A run that is no whole name is one
        // frame to them that no name in code reaches: it is not kept, nor cut into names.
        QTest::addRow("$frame names split by a byte from 0x80 on")
            << QByteArray("$frame a b\xd7"
                          "c\nfloat after;\n")
            << QStringList{"1 frame a", "1 frame b", "1 frame c", "2 global after"};
        QTest::addRow("$frame list ended by a comma") << QByteArray("$frame a,b c\nfloat after;\n")
                                                      << QStringList{"1 frame a", "2 global after"};
        QTest::addRow("$frame list ended by a semicolon")
            << QByteArray("$frame a b;c\nfloat after;\n")
            << QStringList{"1 frame a", "1 frame b", "2 global after"};
        QTest::addRow("$frame runs that are no names")
            << QByteArray("$frame a-b 1e c.d e\n") << QStringList{"1 frame e"};
        QTest::addRow("file ending inside a block comment")
            << QByteArray("float a;\n/* unclosed { float b;") << QStringList{"1 global a"};
        QTest::addRow("file ending inside a string") << QByteArray("float a;\nstring s = \"open {")
                                                     << QStringList{"1 global a", "2 constant s"};
        QTest::addRow("file ending inside a body")
            << QByteArray("void() f = {\n\tif (x) { \"}\"") << QStringList{"1 function f"};
        QTest::addRow("file ending in a line comment")
            << QByteArray("float a; // last {") << QStringList{"1 global a"};
    }
    void declarations() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, expected);
        QCOMPARE(described(scanSymbols(source)), expected);
        // The editor's text gives the same as the file's bytes.
        QCOMPARE(described(scanSymbols(QString::fromLatin1(source))), expected);
    }

    void positionAndText() {
        const FileScan scan =
            scanSymbols(QByteArray("\r\n\tfloat(float v)   rint = #36;   \r\nfloat et\xe9;\r\n"));
        QCOMPARE(scan.symbols.size(), 2);
        QCOMPARE(scan.symbols[0].line, 2);
        QCOMPARE(scan.symbols[0].column, 19);
        QCOMPARE(scan.textOf(scan.symbols[0]), QStringLiteral("float(float v)   rint = #36;"));
        // A Windows-1252 letter ends a name, as in both compilers.
        QCOMPARE(scan.nameOf(scan.symbols[1]), QStringLiteral("et"));
    }

    void textsBeyondLatin1() {
        // Kept a byte a character until a text holds a letter that Latin-1 gives otherwise
        // (Windows-1252's 0x80..0x9F) or cannot hold (the editor's text): the texts before it
        // must read the same after.
        const QByteArray bytes("class C {\r\n\tfloat a; // plain\r\n};\r\n"
                               "float cost; // 5 \x80\r\nfloat b\xe9;\r\n");
        const QString decoded = tarven::text::decodeWindows1252(bytes);
        QString editor = decoded;
        editor.replace(QStringLiteral("b\u00e9"), QStringLiteral("b\u03b1"));
        for (const FileScan& scan : {scanSymbols(bytes), scanSymbols(QStringView(decoded)),
                                     scanSymbols(QStringView(editor))}) {
            QCOMPARE(scan.symbols.size(), 4);
            QCOMPARE(scan.textOf(scan.symbols[1]), QStringLiteral("float a; // plain"));
            QCOMPARE(scan.containerOf(scan.symbols[1]), QStringLiteral("C"));
            QCOMPARE(scan.containerOf(scan.symbols[2]), QString());
            QCOMPARE(scan.textOf(scan.symbols[2]), QStringLiteral("float cost; // 5 \u20ac"));
        }
        QCOMPARE(scanSymbols(bytes).nameOf(scanSymbols(bytes).symbols[3]), QStringLiteral("b"));
        QCOMPARE(scanSymbols(bytes).textOf(scanSymbols(bytes).symbols[3]),
                 QStringLiteral("float b\u00e9;"));
        const FileScan greek = scanSymbols(QStringView(editor));
        QCOMPARE(greek.nameOf(greek.symbols[3]), QStringLiteral("b"));
        QCOMPARE(greek.textOf(greek.symbols[3]), QStringLiteral("float b\u03b1;"));
    }

    void manyContainers() {
        // Each symbol names its class by the class's place in the file's list of them.
        QByteArray source;
        QStringList expected;
        for (int i = 0; i < 20; ++i) {
            source += "class K" + QByteArray::number(i) + " { float m; };\n";
            expected << QStringLiteral("%1 type K%2").arg(i + 1).arg(i)
                     << QStringLiteral("%1 member K%2::m").arg(i + 1).arg(i);
        }
        // The two methods name their classes out of order, 17 before 2, so each must be looked up
        // by name; taking the latest class would give K19.
        source += "void K17::f(void) {}\nvoid K2::f(void) {}\nfloat g;\n";
        expected << QStringLiteral("21 function K17::f") << QStringLiteral("22 function K2::f")
                 << QStringLiteral("23 global g");
        QCOMPARE(described(scanSymbols(source)), expected);
        QCOMPARE(scanSymbols(source).containers.size(), 20);
    }

    void longLines() {
        // Sixty names on one line, the later ones beyond the 200 characters a text holds.
        QByteArray line = "\tfloat ";
        for (int i = 0; i < 60; ++i)
            line += "n" + QByteArray::number(i + 10) + (i < 59 ? ", " : ";");
        const QByteArray longName(300, 'x');
        const FileScan scan = scanSymbols(line + "  \r\nfloat " + longName + ";\r\n");
        QCOMPARE(scan.symbols.size(), 61);
        const QString text = QString::fromLatin1(line.mid(1));
        // The first name lies within the first 200 characters, so its text starts where the line
        // does and is cut at that length.
        QCOMPARE(scan.textOf(scan.symbols[0]), text.left(200));
        const Symbol& last = scan.symbols[59];
        QCOMPARE(last.line, 1);
        // Columns are not capped: 7 characters before the names and 59 times 5 make 302, so n69 is
        // at column 303.
        QCOMPARE(last.column, int(line.indexOf("n69")) + 1);
        // The text of a name further on ends with it.
        QCOMPARE(scan.nameOf(last), QStringLiteral("n69"));
        // Without the tab n69 ends at 304, so the text holds the characters from 104 up to there.
        // The semicolon after the name is left out.
        QCOMPARE(scan.textOf(last), text.left(text.indexOf(QStringLiteral("n69")) + 3).right(200));
        // A name longer than a text is its own text.
        QCOMPARE(scan.symbols[60].line, 2);
        // The name has 300 characters, more than a text's 200, and is still given whole, without
        // the "float" before it.
        QCOMPARE(scan.textOf(scan.symbols[60]), QString::fromLatin1(longName));
    }

    void includes() {
        // Quotes, angle brackets and a list up to #endlist each give includes, in file order. An
        // include in a comment is skipped, a comment after a listed name is cut off, and the
        // backslash in a path is kept as written.
        const FileScan scan =
            scanSymbols(QByteArray("#include \"defs.qh\"\n// #include \"no.qc\"\n"
                                   "  #include <lib/math.qc>\n#includelist\nweapons.qc\n"
                                   "sub\\misc.qc // comment\n#endlist\nfloat x;\n"));
        QCOMPARE(scan.includes,
                 (QStringList{"defs.qh", "lib/math.qc", "weapons.qc", "sub\\misc.qc"}));
        QCOMPARE(described(scan), QStringList{"8 global x"});
    }
};

TARVEN_TEST(SymbolScanTest);
#include "symbol_scan_test.moc"
