// SPDX-License-Identifier: GPL-3.0-or-later
// The QuakeC lexer as both compilers read a source: its tokens, the block comment of each
// dialect, `$frame` lines and line breaks, over a file's bytes and over the editor's text alike.
#include "support/test_registry.h"

#include "platform/text/text_file.h"
#include "quakec/lexer.h"
#include "quakec/line_breaks.h"

#include <QTest>

using namespace tarven;

namespace {

QString kindOf(quakec::Tok type) {
    switch (type) {
    case quakec::Tok::Name:
        return QStringLiteral("name");
    case quakec::Tok::Number:
        return QStringLiteral("number");
    case quakec::Tok::String:
        return QStringLiteral("string");
    case quakec::Tok::Punct:
        return QStringLiteral("punct");
    case quakec::Tok::End:
        break;
    }
    return QStringLiteral("end");
}

// "kind text" for each token; an unclosed string is marked "open".
template <class Ch> QStringList tokensOf(const Ch* d, qsizetype n, const QString& text) {
    QStringList out;
    quakec::Tokens<Ch> tokens(d, n);
    for (quakec::Token t = tokens.next(); t.type != quakec::Tok::End; t = tokens.next())
        out << QStringLiteral("%1%2 %3").arg(kindOf(t.type),
                                             t.unclosed ? QStringLiteral(" open") : QString(),
                                             text.mid(t.start, t.end - t.start));
    return out;
}

// The frame names of the `$frame` line that starts the text.
template <class Ch> QStringList frameNames(const Ch* d, qsizetype n, const QString& text) {
    QStringList out;
    qsizetype end = 0;
    if (quakec::dollarCommand(d, 0, n, &end) != quakec::DollarCommand::Frame)
        return {QStringLiteral("not a frame line")};
    for (;;) {
        const auto [start, stop] = quakec::nextFrameName(d, end, n);
        if (start == stop)
            return out;
        out << text.mid(start, stop - start);
        end = stop;
    }
}

const unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

class LexerTest : public QObject {
    Q_OBJECT

private slots:
    void tokens_data() {
        QTest::addColumn<QByteArray>("source"); // Windows-1252
        QTest::addColumn<QStringList>("tokens");
        QTest::addRow("declaration")
            << QByteArray("float(entity e) f = #3;")
            << QStringList{"name float", "punct (", "name entity", "name e",   "punct )",
                           "name f",     "punct =", "punct #",     "number 3", "punct ;"};
        QTest::addRow("numbers of both dialects")
            << QByteArray("0x1F 1e5 .5 1.25 12")
            << QStringList{"number 0x1F", "number 1e5", "number .5", "number 1.25", "number 12"};
        QTest::addRow("field after a name")
            << QByteArray("self.health") << QStringList{"name self", "punct .", "name health"};
        QTest::addRow("class scope")
            << QByteArray("C::m") << QStringList{"name C", "punct ::", "name m"};
        QTest::addRow("byte from 0x80 on") << QByteArray("a\xd7"
                                                         "b")
                                           << QStringList{"name a", "punct \u00d7", "name b"};
        QTest::addRow("strings and vectors")
            << QByteArray("\"a \\\" b\" '0 0 1'")
            << QStringList{"string \"a \\\" b\"", "string '0 0 1'"};
        QTest::addRow("string left open ends at its line")
            << QByteArray("s = \"open\r\nx")
            << QStringList{"name s", "punct =", "string open \"open", "name x"};
        QTest::addRow("escape before a line break escapes nothing")
            << QByteArray("\"a\\\nx") << QStringList{"string open \"a\\", "name x"};
        QTest::addRow("comments passed") << QByteArray("a // b\r/* c\n d */ e /**/ f")
                                         << QStringList{"name a", "name e", "name f"};
        // fteqcc closes a block comment at the first `*/` after its `/*`.
        QTest::addRow("block comment's own star does not close it")
            << QByteArray("a /*/ b */ c") << QStringList{"name a", "name c"};
        QTest::addRow("comment left open") << QByteArray("a /* b") << QStringList{"name a"};
        QTest::addRow("$ and # lines are tokens")
            << QByteArray("$frame a\n#define X")
            << QStringList{"punct $", "name frame", "name a", "punct #", "name define", "name X"};
    }
    void tokens() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, tokens);
        const QString text = text::decodeWindows1252(source);
        QCOMPARE(tokensOf(bytesOf(source), source.size(), text), tokens);
        QCOMPARE(tokensOf(QStringView(text).utf16(), text.size(), text), tokens);
    }

    // id's compiler takes the `*` of `/*` as the start of its close, fteqcc does not: the
    // colouring follows the first, the symbol scan and references the second.
    void blockCommentOfEachDialect_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("idEnd");
        QTest::addColumn<int>("fteqccEnd");
        QTest::addRow("slash star slash") << QByteArray("/*/ x */ y") << 3 << 8;
        QTest::addRow("empty") << QByteArray("/**/ y") << 4 << 4;
        QTest::addRow("stars inside") << QByteArray("/* ** **/ y") << 9 << 9;
        QTest::addRow("left open") << QByteArray("/* x *") << 6 << 6;
        QTest::addRow("a close far on")
            << QByteArray("/*" + QByteArray(40, 'x') + " */") << 45 << 45;
    }
    void blockCommentOfEachDialect() {
        QFETCH(QByteArray, source);
        QFETCH(int, idEnd);
        QFETCH(int, fteqccEnd);
        const QString text = QString::fromLatin1(source);
        const char16_t* wide = QStringView(text).utf16();
        const qsizetype n = source.size();
        using quakec::Dialect;
        QCOMPARE(quakec::blockCommentEnd(bytesOf(source), 0, n, Dialect::Id), qsizetype(idEnd));
        QCOMPARE(quakec::blockCommentEnd(wide, 0, n, Dialect::Id), qsizetype(idEnd));
        QCOMPARE(quakec::blockCommentEnd(bytesOf(source), 0, n, Dialect::Fteqcc),
                 qsizetype(fteqccEnd));
        QCOMPARE(quakec::blockCommentEnd(wide, 0, n, Dialect::Fteqcc), qsizetype(fteqccEnd));
    }

    // Each row was put to both compilers as `$frame <line>` and its frames used in code.
    void frameLines_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("names");
        QTest::addRow("blanks") << QByteArray("$frame a\tb  c\n") << QStringList{"a", "b", "c"};
        QTest::addRow("byte from 0x80 on") << QByteArray("$frame a\xd7"
                                                         "b\n")
                                           << QStringList{"a", "b"};
        QTest::addRow("runs with punctuation")
            << QByteArray("$frame a-b c.d 1e") << QStringList{"a-b", "c.d", "1e"};
        QTest::addRow("comma ends the list") << QByteArray("$frame a,b c") << QStringList{"a"};
        QTest::addRow("semicolon ends the list")
            << QByteArray("$frame a b;c") << QStringList{"a", "b"};
        QTest::addRow("a note after the names")
            << QByteArray("$frame a // b\n") << QStringList{"a"};
        QTest::addRow("line ends at a lone CR") << QByteArray("$frame a\rb") << QStringList{"a"};
        QTest::addRow("no names") << QByteArray("$frame \t\n") << QStringList();
        QTest::addRow("another command")
            << QByteArray("$framevalue 3") << QStringList{"not a frame line"};
        QTest::addRow("a frame used in code")
            << QByteArray("$stand1") << QStringList{"not a frame line"};
    }
    void frameLines() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, names);
        const QString text = text::decodeWindows1252(source);
        QCOMPARE(frameNames(bytesOf(source), source.size(), text), names);
        QCOMPARE(frameNames(QStringView(text).utf16(), text.size(), text), names);
    }

    // The searches over bytes go sixteen at a time: every break form at every place of a
    // sixteen-byte block, CR LF across two blocks among them, counts as the plain walk counts.
    void lineBreaksAcrossBlocks() {
        const QByteArrayList breaks = {"\n", "\r", "\r\n", "\n\r", "\r\r\n"};
        for (const QByteArray& brk : breaks) {
            for (int at = 0; at < 40; ++at) {
                QByteArray bytes = QByteArray(at, 'x') + brk + QByteArray(37, 'y') + brk + "z";
                const QString text = QString::fromLatin1(bytes);
                const char16_t* wide = QStringView(text).utf16();
                const qsizetype n = bytes.size();
                const auto* d = bytesOf(bytes);
                const qsizetype expected = brk == "\n\r" ? 4 : (brk == "\r\r\n" ? 4 : 2);
                for (qsizetype from = 0; from < 3; ++from) {
                    const qsizetype wideCount = quakec::countBreaks(wide, from, n, n);
                    QCOMPARE(quakec::countBreaks(d, from, n, n), wideCount);
                }
                QCOMPARE(quakec::countBreaks(d, 0, n, n), expected);
                QCOMPARE(quakec::findBreak(d, 0, n), qsizetype(at));
                QCOMPARE(quakec::findBreak(wide, 0, n), qsizetype(at));
                QCOMPARE(quakec::startOfLine(d, n - 1, 0), n - 1);
                QCOMPARE(quakec::startOfLine(d, at + brk.size() + 20, 0),
                         qsizetype(at + brk.size()));
                QCOMPARE(quakec::startOfLine(wide, at + brk.size() + 20, 0),
                         qsizetype(at + brk.size()));
            }
        }
    }

    void lineWalker() {
        const QString text = QStringLiteral("one\r\ntwo\rthree\n\nfive");
        quakec::LineWalker<char16_t> lines(QStringView(text).utf16(), text.size());
        const QList<std::pair<qsizetype, int>> positions = {
            {0, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {15, 4}, {16, 5}, {20, 5}};
        for (const auto& [pos, line] : positions) {
            lines.advanceTo(pos);
            QCOMPARE(lines.line(), line);
            QVERIFY(lines.lineStart() <= pos);
        }
        QCOMPARE(lines.lineStart(), qsizetype(16));
        QCOMPARE(lines.lineEnd(), text.size());
        QCOMPARE(quakec::breakLength(QStringView(text).utf16(), 3, text.size()), qsizetype(2));
        QCOMPARE(quakec::breakLength(QStringView(text).utf16(), 8, text.size()), qsizetype(1));
        QCOMPARE(quakec::breakLength(QStringView(text).utf16(), 0, text.size()), qsizetype(0));
    }
};

TARVEN_TEST(LexerTest);
#include "lexer_test.moc"
