// SPDX-License-Identifier: GPL-3.0-or-later
// What a QuakeC name is, as id's qcc and fteqcc lex one, and that every reader of names in the
// program gives the same answer for a line with bytes no compiler takes into a name.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "navigation/symbol_scan.h"
#include "navigation/symbol_table.h"
#include "navigation/text_search.h"
#include "platform/text/text_file.h"
#include "quakec/names.h"

#include <QTest>

using namespace tarven;

class NamesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row was put to both compilers as `x = <text>;` and read back from the name they
    // report ("Unknown value ..."): the names the text holds, in order.
    void namesOfText_data() {
        QTest::addColumn<QByteArray>("source"); // Windows-1252, as the files are
        QTest::addColumn<QStringList>("names");
        QTest::addRow("letters, digits, underscores") << QByteArray("a1_b") << QStringList{"a1_b"};
        QTest::addRow("underscore first") << QByteArray("_1") << QStringList{"_1"};
        QTest::addRow("underscore alone") << QByteArray("_") << QStringList{"_"};
        QTest::addRow("times sign between") << QByteArray("a\xd7"
                                                          "b")
                                            << QStringList{"a", "b"};
        QTest::addRow("accented letter ends") << QByteArray("caf\xe9x") << QStringList{"caf", "x"};
        QTest::addRow("accented letter first") << QByteArray("\xe9t\xe9") << QStringList{"t"};
        QTest::addRow("euro sign 0x80") << QByteArray("a\x80"
                                                      "b")
                                        << QStringList{"a", "b"};
        QTest::addRow("no-break space 0xA0") << QByteArray("a\xa0"
                                                           "b")
                                             << QStringList{"a", "b"};
        QTest::addRow("micro sign 0xB5") << QByteArray("a\xb5"
                                                       "b")
                                         << QStringList{"a", "b"};
        QTest::addRow("y diaeresis 0xFF") << QByteArray("a\xff"
                                                        "b")
                                          << QStringList{"a", "b"};
        QTest::addRow("UTF-8 letter") << QByteArray("caf\xc3\xa9") << QStringList{"caf"};
        QTest::addRow("class scope") << QByteArray("a::b") << QStringList{"a", "b"};
        QTest::addRow("number before letters") << QByteArray("1a + b") << QStringList{"b"};
        QTest::addRow("hex number") << QByteArray("0x1b1") << QStringList();
        QTest::addRow("exponent") << QByteArray("1e5") << QStringList();
        QTest::addRow("field and frame")
            << QByteArray("self.nextthink $stand1") << QStringList{"self", "nextthink", "stand1"};
    }
    void namesOfText() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, names);
        const QString text = text::decodeWindows1252(source);
        QStringList found;
        for (quakec::NameSpan s = quakec::nextName(text, 0); !s.isEmpty();
             s = quakec::nextName(text, s.end()))
            found << text.mid(s.start, s.length);
        QCOMPARE(found, names);
        // The name under each column is the one nextName gives there.
        for (qsizetype column = 0; column < text.size(); ++column) {
            const quakec::NameSpan at = quakec::nameSpanAt(text, column);
            if (at.isEmpty())
                continue;
            QVERIFY(names.contains(text.mid(at.start, at.length)));
            QVERIFY(at.start <= column && column <= at.end());
        }
        for (const QString& name : names)
            QVERIFY(quakec::isName(name));
    }

    void nameAtColumn_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::addRow("inside") << QStringLiteral("float health;") << 8 << QStringLiteral("health");
        QTest::addRow("at its start")
            << QStringLiteral("float health;") << 6 << QStringLiteral("health");
        QTest::addRow("just past its end")
            << QStringLiteral("float health;") << 12 << QStringLiteral("health");
        QTest::addRow("on a blank between") << QStringLiteral("a  b") << 2 << QString();
        QTest::addRow("on a number") << QStringLiteral("x = 12;") << 5 << QString();
        QTest::addRow("before the times sign")
            << QStringLiteral("float a\u00d7b;") << 7 << QStringLiteral("a");
        QTest::addRow("after the times sign")
            << QStringLiteral("float a\u00d7b;") << 8 << QStringLiteral("b");
        QTest::addRow("beside a letter beyond ASCII")
            << QStringLiteral("\u00e9t\u00e9") << 0 << QString();
        QTest::addRow("column past the line")
            << QStringLiteral("abc") << 9 << QStringLiteral("abc");
        QTest::addRow("empty line") << QString() << 0 << QString();
    }
    void nameAtColumn() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, name);
        QCOMPARE(quakec::nameAt(line, column), name);
        QCOMPARE(navigation::wordAt(line, column), name);
    }

    void isName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("name");
        QTest::addRow("plain") << QStringLiteral("th_run1") << true;
        QTest::addRow("digit first") << QStringLiteral("1up") << false;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("times sign") << QStringLiteral("a\u00d7b") << false;
        QTest::addRow("accent") << QStringLiteral("caf\u00e9") << false;
        QTest::addRow("class scope") << QStringLiteral("C::m") << false;
    }
    void isName() {
        QFETCH(QString, text);
        QFETCH(bool, name);
        QCOMPARE(quakec::isName(text), name);
    }

    // `float a×b;` once gave `a×b` to the index, `a` to F12 and no references: the definition,
    // the word under the caret and the references now agree on `a`.
    void oneAnswerEverywhere() {
        test::ModDir mod;
        const QByteArray source("float a\xd7"
                                "b;\nvoid() f = { a = 1; };\n");
        mod.write("defs.qc", source);
        const navigation::SymbolTable table = navigation::buildSymbolTable(mod.path());

        const QString text = text::decodeWindows1252(source);
        const QString firstLine = text.section(u'\n', 0, 0);
        const QString word = navigation::wordAt(firstLine, 7); // on `a`
        QCOMPARE(word, QStringLiteral("a"));

        const QList<navigation::Location> definitions = table.definitionsOf(word);
        QCOMPARE(definitions.size(), 1);
        QCOMPARE(definitions.first().symbol.line, 1);
        QCOMPARE(definitions.first().name, QStringLiteral("a"));
        QVERIFY(table.definitionsOf(QStringLiteral("a\u00d7b")).isEmpty());

        QStringList references;
        for (const navigation::TextHit& hit : navigation::referencesInText(text, word))
            references << QStringLiteral("%1:%2").arg(hit.line).arg(hit.column);
        QCOMPARE(references, (QStringList{"1:7", "2:14"}));

        // The editor's text, where the times sign is one UTF-16 unit, reads the same.
        const navigation::FileScan live = navigation::scanSymbols(QStringView(text));
        QCOMPARE(live.symbols.size(), 2);
        QCOMPARE(live.nameOf(live.symbols[0]), QStringLiteral("a"));
    }
};

TARVEN_TEST(NamesTest);
#include "names_test.moc"
