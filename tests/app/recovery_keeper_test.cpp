// SPDX-License-Identifier: GPL-3.0-or-later
// The keeping of the recovery copies without a window: which copy is written or removed, and
// what each answer to the question about a left-over copy does to it.
#include "support/fixtures.h"
#include "support/test_registry.h"

#include "app/recovery_keeper.h"
#include "platform/text/private_store.h"
#include "workspace/recovery.h"

#include <QFileInfo>
#include <QTest>

using namespace tarven;
using namespace tarven::test;
using app::RecoveryAnswer;
using session::HeldKind;
using workspace::RecoveredText;
using workspace::RecoveryKind;
using workspace::RecoverySession;

Q_DECLARE_METATYPE(tarven::app::RecoveryAnswer)

namespace {

// A window's three texts, every one saved until a case says otherwise.
class FakeHost : public app::RecoveryHost {
public:
    QList<session::HeldText> held{{HeldKind::Editor, {}, false},
                                  {HeldKind::ManMemo, {}, false},
                                  {HeldKind::SnippetMemo, {}, false}};
    QHash<int, QString> texts;
    QStringList logged;
    QStringList asked;
    QList<RecoveredText> restored;
    RecoveryAnswer answer = RecoveryAnswer::NotNow;
    bool asking = true;
    bool restores = true;
    app::RecoveryKeeper* keeper = nullptr;

    void hold(HeldKind kind, const QString& path, const QString& text) {
        held[int(kind)] = {kind, path, true};
        texts[int(kind)] = text;
    }
    void save(HeldKind kind) { held[int(kind)].unsaved = false; }

    QList<session::HeldText> heldTexts() const override { return held; }
    QString heldTextOf(HeldKind kind) const override { return texts.value(int(kind)); }
    QString workingDirectory() const override { return QStringLiteral("/mods"); }
    void log(const QString& line) override { logged << line; }
    bool mayAsk() const override { return asking; }
    RecoveryAnswer askAboutCopy(const QString& description) override {
        asked << description;
        return answer;
    }
    bool restoreCopy(const RecoveredText& copy, bool) override {
        if (!restores)
            return false;
        restored << copy;
        // The restore opens the file, which offers its left-over copy: not asked twice.
        keeper->offerLeftOverOf(copy.kind, copy.filePath);
        hold(HeldKind::Editor, copy.filePath, copy.text);
        return true;
    }
};

// What a run killed while it held unsaved text leaves: its copy, its lock gone with it.
QString leaveCopy(const QString& file, const QString& text) {
    RecoverySession ended;
    ended.keep(RecoveryKind::Editor, file, QStringLiteral("/mods"), text);
    ended.setKeepOnExit(true);
    return ended.copyPathOf(RecoveryKind::Editor);
}

void removeEveryCopy() {
    for (const QString& copy : text::privateEntries(QStringLiteral("recovery"), QString()))
        QFile::remove(copy);
}

} // namespace

class RecoveryKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void init() { removeEveryCopy(); }
    void cleanup() { removeEveryCopy(); }

    // Only an unsaved text gets a copy; a saved one's copy goes, and a text never held asks
    // for no removal. An edit is kept once the delay has passed.
    void copiesFollowTheUnsavedTexts() {
        FakeHost host;
        app::RecoveryKeeper keeper(host);
        host.keeper = &keeper;
        host.hold(HeldKind::Editor, QStringLiteral("/mods/a.qc"), QStringLiteral("typed\n"));
        keeper.keepCopies();
        keeper.pool().waitForDone();
        QVERIFY(keeper.session().holds(RecoveryKind::Editor));
        QVERIFY(!keeper.session().holds(RecoveryKind::ManMemo));
        QVERIFY(text::readPrivateFile(keeper.session().copyPathOf(RecoveryKind::Editor))
                    .endsWith("typed\n"));
        host.save(HeldKind::Editor);
        keeper.keepCopies();
        keeper.pool().waitForDone();
        QVERIFY(!keeper.session().holds(RecoveryKind::Editor));

        keeper.setDelay(10);
        host.hold(HeldKind::SnippetMemo, QStringLiteral("/mods/s.txt"), QStringLiteral("x\n"));
        keeper.edited();
        QTRY_VERIFY(keeper.session().holds(RecoveryKind::SnippetMemo));
        QVERIFY(host.logged.isEmpty());
    }

    void answerDecidesTheCopy_data() {
        QTest::addColumn<RecoveryAnswer>("answer");
        QTest::addColumn<bool>("restores");
        QTest::addColumn<bool>("fileHoldsTheText");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("copyLeft");
        QTest::addColumn<bool>("restored");
        QTest::addRow("restore") << RecoveryAnswer::Restore << true << false << 1 << false << true;
        QTest::addRow("discard") << RecoveryAnswer::Discard << true << false << 1 << false << false;
        QTest::addRow("not now") << RecoveryAnswer::NotNow << true << false << 1 << true << false;
        QTest::addRow("restore refused by the switch")
            << RecoveryAnswer::Restore << false << false << 1 << true << false;
        QTest::addRow("the file holds the text: not asked")
            << RecoveryAnswer::Restore << true << true << 0 << false << false;
    }
    // Restore puts the text back as this run's (its own copy kept, the old one gone after it);
    // Discard removes the copy, "Not now" and a refused restore leave it for the next start.
    void answerDecidesTheCopy() {
        QFETCH(RecoveryAnswer, answer);
        QFETCH(bool, restores);
        QFETCH(bool, fileHoldsTheText);
        QFETCH(int, questions);
        QFETCH(bool, copyLeft);
        QFETCH(bool, restored);
        ModDir mod;
        const QString file = mod.write(QStringLiteral("a.qc"), "on disk\r\n");
        const QString copy = leaveCopy(file, fileHoldsTheText ? QStringLiteral("on disk\n")
                                                              : QStringLiteral("kept\n"));
        FakeHost host;
        app::RecoveryKeeper keeper(host);
        host.keeper = &keeper;
        host.answer = answer;
        host.restores = restores;
        keeper.offerLeftOver();
        keeper.pool().waitForDone();
        QCOMPARE(host.asked.size(), questions);
        QCOMPARE(QFileInfo::exists(copy), copyLeft);
        QCOMPARE(host.restored.size(), restored ? 1 : 0);
        QCOMPARE(keeper.session().holds(RecoveryKind::Editor), restored);
        QCOMPARE(host.logged.contains(QStringLiteral(":: Restored: ") + file), restored);
        if (restored)
            QCOMPARE(host.restored.first().text, QStringLiteral("kept\n"));
    }

    // One text a control: once a copy is restored, another of the same kind is not offered; and
    // nothing is asked while no question may be.
    void oneRestoreForEachKind() {
        ModDir mod;
        leaveCopy(mod.write(QStringLiteral("a.qc"), "a\r\n"), QStringLiteral("kept a\n"));
        leaveCopy(mod.write(QStringLiteral("b.qc"), "b\r\n"), QStringLiteral("kept b\n"));
        FakeHost host;
        app::RecoveryKeeper keeper(host);
        host.keeper = &keeper;
        host.asking = false;
        keeper.offerLeftOver();
        QVERIFY(host.asked.isEmpty());
        host.asking = true;
        host.answer = RecoveryAnswer::Restore;
        keeper.offerLeftOver();
        keeper.pool().waitForDone();
        QCOMPARE(host.asked.size(), 1);
        QCOMPARE(host.restored.size(), 1);
    }
};

TARVEN_TEST(RecoveryKeeperTest);
#include "recovery_keeper_test.moc"
