// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of a name on the reference pages: a declaring line before a line that starts with
// the name, before a mere mention.
#include "support/test_registry.h"

#include "reference/reference_lookup.h"

#include <QTest>

using namespace tarven::reference;

class ReferenceLookupTest : public QObject {
    Q_OBJECT

private slots:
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

TARVEN_TEST(ReferenceLookupTest);
#include "reference_lookup_test.moc"
