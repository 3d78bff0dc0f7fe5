// SPDX-License-Identifier: GPL-3.0-or-later
// A memo's edited text before a click loads another file over it (kept, written or asked),
// and what the window tells after each outcome of writing it back.
#include "session/memo_keeping.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTest>

using namespace tarven::session;

Q_DECLARE_METATYPE(BeforeReplacing)
Q_DECLARE_METATYPE(WriteBack)
Q_DECLARE_METATYPE(WriteBackNews::Bar)

namespace {

const QString whose = QStringLiteral("the Man memo's text");

QString file(const QString& name) {
    return QDir::fromNativeSeparators(QDir::tempPath()) + u'/' + name;
}

QString shown(const QString& name) {
    return QDir::toNativeSeparators(file(name));
}

} // namespace

class MemoKeepingTest : public QObject {
    Q_OBJECT
private slots:
    void beforeAClickReplacesTheText_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("autosave");
        QTest::addColumn<QString>("path");
        QTest::addColumn<BeforeReplacing>("decision");
        const QString a = file("a.txt");
        QTest::addRow("saved") << false << false << a << BeforeReplacing::Replace;
        QTest::addRow("saved, autosave") << false << true << a << BeforeReplacing::Replace;
        QTest::addRow("autosave") << true << true << a << BeforeReplacing::WriteBack;
        QTest::addRow("no autosave") << true << false << a << BeforeReplacing::Ask;
        // Autosave has no file to write a text of none to: the user is asked.
        QTest::addRow("autosave, no file") << true << true << QString() << BeforeReplacing::Ask;
        QTest::addRow("no file") << true << false << QString() << BeforeReplacing::Ask;
    }
    void beforeAClickReplacesTheText() {
        QFETCH(bool, unsaved);
        QFETCH(bool, autosave);
        QFETCH(QString, path);
        QFETCH(BeforeReplacing, decision);
        QCOMPARE(beforeReplacingMemo(unsaved, autosave, path), decision);
    }

    void theQuestionOffersSaveOnlyWithAFile() {
        const MemoQuestion withFile = replaceQuestion(whose, file("a.txt"), file("b.txt"));
        QCOMPARE(withFile.text, "Not saved: the Man memo's text of " + shown("a.txt") +
                                    "\n\nSave it before loading " + shown("b.txt") + "?");
        QVERIFY(withFile.offersSave);
        const MemoQuestion noFile = replaceQuestion(whose, QString(), file("b.txt"));
        QCOMPARE(noFile.text, "Not saved: the Man memo's text (no file)\n\nLoad " + shown("b.txt") +
                                  " over it?");
        QVERIFY(!noFile.offersSave);
    }

    void afterASave_data() {
        QTest::addColumn<WriteBack>("outcome");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<WriteBackNews::Bar>("bar");
        QTest::addColumn<QString>("failure");
        using Bar = WriteBackNews::Bar;
        QTest::addRow("written") << WriteBack::Written << true << QStringList() << Bar::Clear
                                 << QString();
        QTest::addRow("unchanged")
            << WriteBack::Unchanged << false << QStringList() << Bar::Clear << QString();
        QTest::addRow("changed on disk")
            << WriteBack::KeptBeside << false
            << QStringList{":: Changed on disk: " + shown("a.txt") +
                           "; the Man memo's text is kept in " + shown("a.txt.mine")}
            << Bar::Show
            << shown("a.txt") + " was changed by another program: the Man memo's text is kept in " +
                   shown("a.txt.mine") + ", and the file is as that program left it.";
        QTest::addRow("failed")
            << WriteBack::Failed << false << QStringList{"Save fail!!: ", "disk full"} << Bar::Show
            << "Not saved: disk full. The text stays in the memo; make the file writable (or "
               "free the disk) and save again.";
    }
    void afterASave() {
        QFETCH(WriteBack, outcome);
        QFETCH(bool, saved);
        QFETCH(QStringList, log);
        QFETCH(WriteBackNews::Bar, bar);
        QFETCH(QString, failure);
        const WriteBackResult result{outcome, file("a.txt.mine"), QStringLiteral("disk full")};
        const WriteBackNews news = afterMemoSave(result, file("a.txt"), whose);
        QCOMPARE(news.saved, saved);
        QCOMPARE(news.log, log);
        QCOMPARE(news.bar, bar);
        QCOMPARE(news.failure, failure);
    }

    // The autosave before a click: the click goes on unless the text could not be written.
    void afterAnAutosave_data() {
        QTest::addColumn<WriteBack>("outcome");
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("failure");
        QTest::addRow("written") << WriteBack::Written << true << true
                                 << QStringList{":: Autosaved: " + file("a.txt")} << QString();
        QTest::addRow("unchanged")
            << WriteBack::Unchanged << true << false << QStringList() << QString();
        QTest::addRow("changed on disk")
            << WriteBack::KeptBeside << true << false
            << QStringList{":: Changed on disk: " + shown("a.txt") +
                           "; the Man memo's text is kept in " + shown("a.txt.mine")}
            << QString();
        QTest::addRow("failed")
            << WriteBack::Failed << false << false
            << QStringList{"Autosaved fail!!: ",
                           "disk full; untick autosave edit to leave without saving"}
            << shown("b.txt") + " not loaded: the Man memo's text could not be saved (disk full). "
                                "The text stays; make the file writable, or untick autosave "
                                "edit to be asked.";
    }
    void afterAnAutosave() {
        QFETCH(WriteBack, outcome);
        QFETCH(bool, proceed);
        QFETCH(bool, saved);
        QFETCH(QStringList, log);
        QFETCH(QString, failure);
        const WriteBackResult result{outcome, file("a.txt.mine"), QStringLiteral("disk full")};
        const WriteBackNews news = afterMemoAutosave(result, file("a.txt"), whose, file("b.txt"));
        QCOMPARE(news.proceed, proceed);
        QCOMPARE(news.saved, saved);
        QCOMPARE(news.log, log);
        QCOMPARE(news.bar,
                 failure.isEmpty() ? WriteBackNews::Bar::Leave : WriteBackNews::Bar::Show);
        QCOMPARE(news.failure, failure);
    }
};

TARVEN_TEST(MemoKeepingTest);
#include "memo_keeping_test.moc"
