// SPDX-License-Identifier: GPL-3.0-or-later
// Find in a file's text, the references of a name, and the word under the caret.
#include "support/test_registry.h"

#include "navigation/text_search.h"

#include <QTest>

using namespace tarven::navigation;

namespace {

// Runs the text search, the word lookup and the reference page lookup on strings written in the
// tests, without touching any file. described turns hits into "line:column text", so that one list
// comparison covers position and content. Two ways of counting meet here: hits count lines and
// columns from 1, while the caret column passed to wordAt and the line in a ReferenceEntry count
// from 0.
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
        // Column 3 is the bracket. The word that ends right before the caret is taken.
        QTest::addRow("just past the end")
            << QStringLiteral("foo(bar)") << 3 << QStringLiteral("foo");
        QTest::addRow("frame") << QStringLiteral("[$stand1, b]") << 2 << QStringLiteral("stand1");
        QTest::addRow("field") << QStringLiteral("self.health") << 6 << QStringLiteral("health");
        // There is a blank on both sides of the caret, so no word touches it.
        QTest::addRow("blank") << QStringLiteral("a  b") << 2 << QString();
        // The caret is inside 123, but a run of digits is not a name.
        QTest::addRow("number") << QStringLiteral("x = 123;") << 5 << QString();
        // A column equal to the length of the line is valid: the caret stands behind the last
        // character.
        QTest::addRow("end of line") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        QTest::addRow("empty") << QString() << 0 << QString();
    }
    void word() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, word);
        QCOMPARE(wordAt(line, column), word);
    }
};

TARVEN_TEST(TextSearchTest);
#include "text_search_test.moc"
