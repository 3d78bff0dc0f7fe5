// SPDX-License-Identifier: GPL-3.0-or-later
// The base protocol's framing and the document's positions: the rules under every message.
#include "support/test_registry.h"

#include "lsp/document.h"
#include "lsp/framing.h"

#include <QTest>

using namespace tarven::lsp;

class FramingTest : public QObject {
    Q_OBJECT
private slots:
    // Whatever the pieces the stream arrives in, the same bodies come out; a header without a
    // usable length is reported once and the next message is still read.
    void framesAreCutFromTheStream_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("bodies"); // "!" for a malformed frame
        QTest::addRow("two messages")
            << QByteArray("Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]")
            << QStringList{"{}", "[1]"};
        QTest::addRow("content type and case")
            << QByteArray("content-length:2\r\nContent-Type: application/vscode-jsonrpc; "
                          "charset=utf-8\r\n\r\n{}")
            << QStringList{"{}"};
        QTest::addRow("no length, then a good one")
            << QByteArray("Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}")
            << QStringList{"!", "{}"};
        QTest::addRow("a length that is no number")
            << QByteArray("Content-Length: 2x\r\n\r\nContent-Length: 2\r\n\r\n{}")
            << QStringList{"!", "{}"};
        QTest::addRow("negative length")
            << QByteArray("Content-Length: -5\r\n\r\nContent-Length: 2\r\n\r\n{}")
            << QStringList{"!", "{}"};
        QTest::addRow("a line break after a body")
            << QByteArray("Content-Length: 2\r\n\r\n{}\r\nContent-Length: 2\r\n\r\n[]")
            << QStringList{"{}", "[]"};
        QTest::addRow("a body whose header had no length, then a good one")
            << QByteArray("Garbage\r\n\r\n{}Content-Length: 2\r\n\r\n[]")
            << QStringList{"!", "!", "[]"};
        QTest::addRow("header lines ended by LF alone")
            << QByteArray("Content-Length: 2\n\n{}Content-Length: 3\r\n\r\n[1]")
            << QStringList{"{}", "[1]"};
        QTest::addRow("a body that is not whole yet")
            << QByteArray("Content-Length: 10\r\n\r\n{}") << QStringList{};
        QTest::addRow("a body past the limit is passed over")
            << QByteArray("Content-Length: 99999999999\r\n\r\nabc") << QStringList{"!"};
    }
    void framesAreCutFromTheStream() {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, bodies);
        for (const int piece : {1, 2, 7, int(stream.size())}) {
            FrameReader reader;
            QStringList got;
            for (qsizetype at = 0; at < stream.size(); at += piece) {
                reader.append(stream.mid(at, piece));
                while (const auto frame = reader.next())
                    got << (frame->malformed ? QStringLiteral("!")
                                             : QString::fromUtf8(frame->body));
            }
            QCOMPARE(got, bodies);
        }
    }

    void aFrameIsReadBack() {
        const QByteArray bytes = frame({{QStringLiteral("a"), QStringLiteral("é")}});
        FrameReader reader;
        reader.append(bytes);
        const auto got = reader.next();
        QVERIFY(got && !got->malformed);
        QCOMPARE(got->body, QByteArray("{\"a\":\"\xc3\xa9\"}"));
        QCOMPARE(reader.pending(), 0);
    }

    // A column counts UTF-16 code units, or UTF-8 bytes when the client chose them; a
    // character outside the BMP is two units or four bytes.
    void positionsCountTheClientsUnits_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column"); // QChars
        QTest::addColumn<int>("utf16");
        QTest::addColumn<int>("utf8");
        QTest::addRow("ascii") << "abc def" << 4 << 4 << 4;
        QTest::addRow("Windows-1252 high letters")
            << QString::fromUtf8("\xc3\xa9\xc3\xa9 x") << 3 << 3 << 5;
        QTest::addRow("the euro sign") << QString::fromUtf8("\xe2\x82\xac x") << 2 << 2 << 4;
        QTest::addRow("a pair") << QString::fromUtf8("\xf0\x9f\x98\x80x") << 2 << 2 << 4;
        QTest::addRow("past the end") << "ab" << 5 << 2 << 2;
    }
    void positionsCountTheClientsUnits() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(int, utf16);
        QFETCH(int, utf8);
        QCOMPARE(unitsOf(line, column, Encoding::Utf16), utf16);
        QCOMPARE(unitsOf(line, column, Encoding::Utf8), utf8);
        const int inside = std::min(column, int(line.size()));
        QCOMPARE(columnOf(line, utf16, Encoding::Utf16), inside);
        QCOMPARE(columnOf(line, utf8, Encoding::Utf8), inside);
    }

    // CR LF, a lone CR and a lone LF are one line break each; an incremental change keeps the
    // lines after it right, even a change that makes a CR and an LF one break.
    void linesAndChanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("startLine");
        QTest::addColumn<int>("startCharacter");
        QTest::addColumn<int>("endLine");
        QTest::addColumn<int>("endCharacter");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("expected");
        QTest::addRow("insert in a CR LF text") << "ab\r\ncd\r\nef" << 1 << 1 << 1 << 1 << "X"
                                                << "ab\r\ncXd\r\nef";
        QTest::addRow("replace across a lone CR") << "ab\rcd\ref" << 0 << 1 << 1 << 1 << "-"
                                                  << "a-d\ref";
        QTest::addRow("an LF after a CR makes one break") << "ab\r" << 1 << 0 << 1 << 0 << "\nx"
                                                          << "ab\r\nx";
        QTest::addRow("delete a line") << "a\nb\nc" << 1 << 0 << 2 << 0 << ""
                                       << "a\nc";
        QTest::addRow("lines after the change move")
            << "a\nb\nc\nd\ne\nf" << 1 << 1 << 2 << 0 << "x\r\ny\rz"
            << "a\nbx\r\ny\rzc\nd\ne\nf";
        QTest::addRow("a CR typed before an LF makes one break")
            << "ab\ncd\nef\ngh" << 1 << 2 << 1 << 2 << "\r"
            << "ab\ncd\r\nef\ngh";
        QTest::addRow("lines joined") << "a\r\nb\r\nc\r\nd\r\ne" << 0 << 1 << 2 << 0 << ""
                                      << "ac\r\nd\r\ne";
        QTest::addRow("past the end appends") << "a" << 5 << 0 << 5 << 0 << "!"
                                              << "a!";
    }
    void linesAndChanges() {
        QFETCH(QString, text);
        QFETCH(int, startLine);
        QFETCH(int, startCharacter);
        QFETCH(int, endLine);
        QFETCH(int, endCharacter);
        QFETCH(QString, insert);
        QFETCH(QString, expected);
        Document doc(text);
        doc.replace({startLine, startCharacter}, {endLine, endCharacter}, insert, Encoding::Utf16);
        QCOMPARE(doc.text(), expected);
        // The lines as a document made afresh from the text counts them.
        const Document fresh(expected);
        QCOMPARE(doc.lineCount(), fresh.lineCount());
        for (int i = 0; i < fresh.lineCount(); ++i)
            QCOMPARE(doc.line(i).toString(), fresh.line(i).toString());
    }
};

TARVEN_TEST(FramingTest);
#include "framing_test.moc"
