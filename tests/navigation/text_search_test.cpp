// SPDX-License-Identifier: GPL-3.0-or-later
// Find in a file's text, the references of a name, the word under the caret, and the entry of
// a name on the reference pages.
#include "support/test_registry.h"

#include "navigation/reference_lookup.h"
#include "navigation/text_search.h"

#include <QTest>

using namespace tarven::navigation;

namespace {

QStringList described(const QList<TextHit>& hits) {
    QStringList out;
    for (const TextHit& h : hits)
        out << QStringLiteral("%1:%2 %3").arg(h.line).arg(h.column).arg(h.lineText);
    return out;
}

} // namespace

class TextSearchTest : public QObject {
    Q_OBJECT

private slots:
    void find_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("hits");
        QTest::addRow("every line break kind")
            << QStringLiteral("a x\r\nb\rx c\nd x\r\n\r\nx") << QStringLiteral("x")
            << QStringList{"1:3 a x", "3:1 x c", "4:3 d x", "6:1 x"};
        // A line is listed once, at its first hit: twice, it read as two lines.
        QTest::addRow("letter case ignored, several on a line")
            << QStringLiteral("T_Damage(t_damage);\nx t_damage") << QStringLiteral("t_DAMAGE")
            << QStringList{"1:1 T_Damage(t_damage);", "2:3 x t_damage"};
        QTest::addRow("overlapping") << QStringLiteral("aaa\raa") << QStringLiteral("aa")
                                     << QStringList{"1:1 aaa", "2:1 aa"};
        QTest::addRow("nothing") << QStringLiteral("abc") << QStringLiteral("x") << QStringList{};
    }
    void find() {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(QStringList, hits);
        QCOMPARE(described(findInText(text, needle)), hits);
    }

    void references() {
        const QString text =
            QStringLiteral("void() army_stand1 =[ $stand1, army_stand2 ] {};\n"
                           "// stand1 in a comment\n"
                           "/* stand1\n   stand1 */ self.stand1 = stand1x + stand1;\n"
                           "bprint(\"stand1\"); x = 'stand1';\n"
                           "Stand1();\r\nstand1();");
        QCOMPARE(
            described(referencesInText(text, u"stand1")),
            (QStringList{"1:24 void() army_stand1 =[ $stand1, army_stand2 ] {};",
                         "4:19    stand1 */ self.stand1 = stand1x + stand1;",
                         "4:38    stand1 */ self.stand1 = stand1x + stand1;", "7:1 stand1();"}));
    }

    void word_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("word");
        QTest::addRow("inside") << QStringLiteral("\tT_Damage (x);") << 3
                                << QStringLiteral("T_Damage");
        QTest::addRow("just past the end")
            << QStringLiteral("foo(bar)") << 3 << QStringLiteral("foo");
        QTest::addRow("frame") << QStringLiteral("[$stand1, b]") << 2 << QStringLiteral("stand1");
        QTest::addRow("field") << QStringLiteral("self.health") << 6 << QStringLiteral("health");
        QTest::addRow("blank") << QStringLiteral("a  b") << 2 << QString();
        QTest::addRow("number") << QStringLiteral("x = 123;") << 5 << QString();
        QTest::addRow("end of line") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        QTest::addRow("empty") << QString() << 0 << QString();
    }
    void word() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, word);
        QCOMPARE(wordAt(line, column), word);
    }

    void referenceEntry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("declares");
        QTest::addRow("builtin declaration over its mentions") << "vectoangles" << 3 << 2 << true;
        QTest::addRow("constant") << "MOVETYPE_FLY" << 4 << 0 << true;
        QTest::addRow("field of the entity table") << "health" << 5 << 1 << true;
        QTest::addRow("console variable, other case") << "SV_GRAVITY" << 0 << 1 << false;
        QTest::addRow("only mentioned") << "makevectors" << 3 << 0 << false;
        QTest::addRow("unknown") << "nothing_here" << -1 << 0 << false;
    }
    void referenceEntry() {
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(int, line);
        QFETCH(bool, declares);
        // Earlier pages are preferred when two lines are as good.
        const QList<ReferencePage> pages = {
            {3, QStringLiteral(" Use vectoangles or makevectors.\n"
                               "   vectoangles counts upwards\n"
                               "vector(vector v) vectoangles = #51;\n")},
            {4, QStringLiteral("float MOVETYPE_FLY = 5;   // flying\n")},
            {0,
             QStringLiteral(" Set sv_gravity, sv_maxspeed first.\n  sv_gravity 800    gravity\n")},
            {5, QStringLiteral("float MOVETYPE_FLY = 5;\n   .float  health     hit points\n")},
        };
        const ReferenceEntry entry = findReferenceEntry(pages, name);
        QCOMPARE(entry.page, page);
        if (page >= 0) {
            QCOMPARE(entry.line, line);
            QCOMPARE(entry.length, name.size());
        }
        QCOMPARE(entry.declares, declares);
    }
};

TARVEN_TEST(TextSearchTest);
#include "text_search_test.moc"
