// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar's rules on plain text: what a search finds with each option, why a bad pattern
// finds nothing, the stepping and count, the replacements, and the comment toggle.
#include "editor/find_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace tarven::editor;

namespace {

// The matches written as "start+length" each, to compare in one line.
QString shown(const QList<TextMatch>& matches) {
    QStringList parts;
    for (const TextMatch& m : matches)
        parts.append(QStringLiteral("%1+%2").arg(m.start).arg(m.length));
    return parts.join(u' ');
}

} // namespace

class FindRulesTest : public QObject {
    Q_OBJECT
private slots:
    void findsWithTheOptions_data();
    void findsWithTheOptions();
    void badPatternSaysWhy();
    void stepsRoundFromTheSelection_data();
    void stepsRoundFromTheSelection();
    void countsAsTheBarShowsThem();
    void replaces_data();
    void replaces();
    void togglesLineComments_data();
    void togglesLineComments();
};

void FindRulesTest::findsWithTheOptions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("found");
    const QString code = QStringLiteral("self.health = Health + healthy;");
    QTest::addRow("any case, inside words")
        << code << "health" << false << false << false << "5+6 14+6 23+6";
    QTest::addRow("match case") << code << "Health" << true << false << false << "14+6";
    QTest::addRow("whole word") << code << "health" << false << true << false << "5+6 14+6";
    QTest::addRow("whole word, underscore is a letter") << "a_b a b_"
                                                        << "a" << false << true << false << "4+1";
    QTest::addRow("literal dot is no wildcard") << "a.b axb"
                                                << "a.b" << false << false << false << "0+3";
    QTest::addRow("regex") << "a.b axb"
                           << "a.b" << false << false << true << "0+3 4+3";
    QTest::addRow("regex whole word") << "float floaty"
                                      << "flo\\w*t" << false << true << true << "0+5";
    QTest::addRow("empty matches are left out") << "ab"
                                                << "x*" << false << false << true << "";
    // Positions of a CR LF text are the text's own; "$" sees the end of each line.
    QTest::addRow("line ends with CR LF") << "one;\r\ntwo;\r\n"
                                          << ";$" << false << false << true << "3+1 9+1";
    QTest::addRow("a line break matched with CR LF") << "a\r\nb\r\na"
                                                     << "a\\nb" << false << false << true << "0+4";
    QTest::addRow("after a CR LF") << "x\r\nx\r\nx"
                                   << "x" << false << false << false << "0+1 3+1 6+1";
    QTest::addRow("empty search") << code << "" << false << false << false << "";
}

void FindRulesTest::findsWithTheOptions() {
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, regex);
    QFETCH(QString, found);
    const FindPattern pattern(what, {matchCase, wholeWord, regex});
    QCOMPARE(shown(pattern.findAll(text)), found);
}

void FindRulesTest::badPatternSaysWhy() {
    const FindPattern bad(QStringLiteral("void(("), {false, false, true});
    QVERIFY(!bad.isValid());
    QVERIFY(bad.error().contains(QStringLiteral("at 7")));
    QVERIFY(bad.findAll(QStringLiteral("void((")).isEmpty());
    QVERIFY(bad.replacements(QStringLiteral("void(("), QStringLiteral("x")).isEmpty());
    // The same text is no fault when it is searched as it stands.
    const FindPattern literal(QStringLiteral("void(("), {});
    QVERIFY(literal.isValid());
    QVERIFY(literal.error().isEmpty());
}

void FindRulesTest::stepsRoundFromTheSelection_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("next");
    // Matches at 2+3, 10+3, 20+3.
    QTest::addRow("caret before the first") << 0 << 0 << true << 0;
    QTest::addRow("caret on a match start") << 10 << 0 << true << 1;
    QTest::addRow("caret inside a match") << 11 << 0 << true << 2;
    QTest::addRow("selected match, forward") << 10 << 3 << true << 2;
    QTest::addRow("last selected, round to the first") << 20 << 3 << true << 0;
    QTest::addRow("caret after the last, round") << 24 << 0 << true << 0;
    QTest::addRow("selected match, back") << 10 << 3 << false << 0;
    QTest::addRow("first selected, back round to the last") << 2 << 3 << false << 2;
    QTest::addRow("caret between, back") << 15 << 0 << false << 1;
    QTest::addRow("a selection that is no match") << 9 << 5 << true << 1;
}

void FindRulesTest::stepsRoundFromTheSelection() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, forward);
    QFETCH(int, next);
    const QList<TextMatch> matches = {{2, 3}, {10, 3}, {20, 3}};
    QCOMPARE(nextMatch(matches, start, length, forward), next);
    QCOMPARE(nextMatch({}, start, length, forward), -1);
}

void FindRulesTest::countsAsTheBarShowsThem() {
    QCOMPARE(countText(2, 17), QStringLiteral("3 of 17"));
    QCOMPARE(countText(-1, 17), QStringLiteral("17 found"));
    QCOMPARE(countText(-1, 0), QStringLiteral("not found"));
    const QList<TextMatch> matches = {{2, 3}, {10, 3}};
    QCOMPARE(matchAt(matches, 10, 3), 1);
    QCOMPARE(matchAt(matches, 10, 2), -1);
    QCOMPARE(matchAt(matches, 3, 3), -1);
}

void FindRulesTest::replaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("with");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");
    QTest::addRow("all") << "a = a + aa;"
                         << "a" << false << "bb" << 0 << -1 << "bb = bb + bbbb;";
    QTest::addRow("a literal replacement keeps its backslashes") << "x"
                                                                 << "x" << false << "\\1\\n"
                                                                 << 0 << -1 << "\\1\\n";
    QTest::addRow("groups of a regex")
        << "float(entity e) f;"
        << "(\\w+)\\((\\w+)" << true << "\\2<\\1>\\\\" << 0 << -1 << "entity<float>\\ e) f;";
    QTest::addRow("regex line break in the replacement") << "a;b;"
                                                         << ";" << true << ";\\n"
                                                         << 0 << -1 << "a;\nb;\n";
    QTest::addRow("only inside the range") << "x x x x"
                                           << "x" << false << "y" << 2 << 5 << "x y y x";
    QTest::addRow("a match across the range's end stays")
        << "abab"
        << "ab" << false << "-" << 0 << 3 << "-ab";
    QTest::addRow("CR LF lines") << "a\r\na\r\n"
                                 << "a$" << true << "b" << 0 << -1 << "b\r\nb\r\n";
}

void FindRulesTest::replaces() {
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(bool, regex);
    QFETCH(QString, with);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    const FindPattern pattern(what, {true, false, regex});
    QCOMPARE(applyEdits(text, pattern.replacements(text, with, from, to)), result);
}

void FindRulesTest::togglesLineComments_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("toggled");
    QTest::addRow("comments at the least indentation")
        << QStringList{"\tif (a)", "", "\t\tb();"} << QStringList{"\t// if (a)", "", "\t// \tb();"};
    QTest::addRow("uncomments with or without the blank")
        << QStringList{"  // a", "//b", "  "} << QStringList{"  a", "b", "  "};
    QTest::addRow("a mix is commented")
        << QStringList{"// a", "b"} << QStringList{"// // a", "// b"};
    QTest::addRow("blank lines alone stay") << QStringList{"", "\t"} << QStringList{"", "\t"};
}

void FindRulesTest::togglesLineComments() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, toggled);
    QCOMPARE(toggledLineComments(lines), toggled);
    // Twice is where it started, for text that was not commented.
    if (!lines.first().contains(u'/'))
        QCOMPARE(toggledLineComments(toggledLineComments(lines)), lines);
}

TARVEN_TEST(FindRulesTest);
#include "find_rules_test.moc"
