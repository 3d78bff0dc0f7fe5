// SPDX-License-Identifier: GPL-3.0-or-later
// The switch's index and colouring made ahead on a worker: a result is handed only for the
// latest text, once, and a text replaced or dropped while under way hands nothing.
#include "support/generated_quakec.h"
#include "support/test_registry.h"

#include "editor/index_filter.h"
#include "editor/switch_ahead.h"

#include <QSignalSpy>
#include <QTest>

using tarven::editor::SwitchAhead;
using tarven::editor::SwitchPrepared;

namespace {

QByteArray crlf(const QString& plain) {
    QString text = plain;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toUtf8();
}

} // namespace

class SwitchAheadTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheLatestTextIsHanded() {
        SwitchAhead ahead;
        QSignalSpy spy(&ahead, &SwitchAhead::prepared);
        const QString first = tarven::test::generatedQuakeC(2000, 1);
        const QString second = QStringLiteral("float(entity e) check =\n{\n};\n// c\n");
        const quint64 stale = ahead.prepare(crlf(first));
        const quint64 latest = ahead.prepare(crlf(second));
        QVERIFY(latest != stale);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toULongLong(), latest);
        QVERIFY(!ahead.take(stale));
        const std::optional<SwitchPrepared> got = ahead.take(latest);
        QVERIFY(got);
        QCOMPARE(got->index, QStringList{QStringLiteral("float(entity e) check =")});
        QCOMPARE(got->looks.bytes.size(), std::size_t(crlf(second).size()));
        // The range the colouring leaves selected: the line comment, in plain positions.
        QVERIFY(got->last);
        QCOMPARE(got->last->start, int(second.indexOf(QStringLiteral("// c"))));
        // Handed once.
        QVERIFY(!ahead.take(latest));
    }

    // Dropped while under way (the preview's text changed) or after it arrived: nothing comes.
    void aDroppedTextHandsNothing() {
        SwitchAhead ahead;
        QSignalSpy spy(&ahead, &SwitchAhead::prepared);
        const quint64 dropped = ahead.prepare(crlf(tarven::test::generatedQuakeC(2000, 2)));
        ahead.drop();
        // One thread: the dropped text is done before this one starts.
        const quint64 next = ahead.prepare(crlf(QStringLiteral("void() v =\n")));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toULongLong(), next);
        QVERIFY(!ahead.take(dropped));
        ahead.drop();
        QVERIFY(!ahead.take(next));
    }

    // Made from the bytes as the editor holds them, whatever their line breaks and characters:
    // the index the editor's plain text gives.
    void theIndexOfTheEditorsText_data() {
        QTest::addColumn<QString>("plain");
        QTest::addRow("generated") << tarven::test::generatedQuakeC(300, 4);
        QTest::addRow("beyond ASCII") << QStringLiteral("void(\u00e9) \u20ac =\nstring s =\n");
        QTest::addRow("empty") << QString();
    }
    void theIndexOfTheEditorsText() {
        QFETCH(QString, plain);
        const SwitchPrepared made = tarven::editor::prepareSwitch(crlf(plain));
        QCOMPARE(made.index, tarven::editor::definitionIndex(plain));
    }
};

TARVEN_TEST(SwitchAheadTest);
#include "switch_ahead_test.moc"
