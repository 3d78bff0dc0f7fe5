// SPDX-License-Identifier: GPL-3.0-or-later
// What a close does with the texts not saved: its steps for each way of closing, the lines of
// its question, where a save at close writes, and when the window closes after the answer.
#include "session/closing.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven::session;

Q_DECLARE_METATYPE(CloseWay)
Q_DECLARE_METATYPE(QList<CloseStep>)
Q_DECLARE_METATYPE(HeldKind)

class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void stepsOfEachWay_data() {
        QTest::addColumn<CloseWay>("way");
        QTest::addColumn<bool>("autosave");
        QTest::addColumn<QList<CloseStep>>("steps");
        using S = CloseStep;
        QTest::addRow("asked, autosave: the editor written, the rest asked")
            << CloseWay::Asked << true << QList<S>{S::AutosaveEditor, S::AskAboutUnsaved};
        QTest::addRow("asked") << CloseWay::Asked << false << QList<S>{S::AskAboutUnsaved};
        // A session end that lets nothing be asked saves everything, autosave or not.
        QTest::addRow("unasked, autosave")
            << CloseWay::Unasked << true
            << QList<S>{S::AutosaveEditor,     S::SaveUnsaved,     S::AnswerOpenQuestions,
                        S::KeepRecoveryCopies, S::AutosaveEditor,  S::SaveUnsaved,
                        S::KeepRecoveryCopies, S::KeepCopiesOnExit};
        QTest::addRow("unasked") << CloseWay::Unasked << false
                                 << QList<S>{S::SaveUnsaved, S::AnswerOpenQuestions,
                                             S::KeepRecoveryCopies, S::KeepCopiesOnExit};
        // A signal: the copies before any write, so a write that hangs loses nothing.
        QTest::addRow("signal, autosave")
            << CloseWay::Signal << true
            << QList<S>{S::AnswerOpenQuestions, S::KeepRecoveryCopies, S::AutosaveEditor,
                        S::SaveUnsaved,         S::KeepRecoveryCopies, S::KeepCopiesOnExit};
        QTest::addRow("signal: nothing written, everything kept")
            << CloseWay::Signal << false
            << QList<S>{S::AnswerOpenQuestions, S::KeepRecoveryCopies, S::KeepCopiesOnExit};
    }
    void stepsOfEachWay() {
        QFETCH(CloseWay, way);
        QFETCH(bool, autosave);
        QFETCH(QList<CloseStep>, steps);
        QCOMPARE(closeSteps(way, autosave), steps);
    }

    void theQuestionNamesEachUnsavedText() {
        const QString file = QDir::fromNativeSeparators(QDir::tempPath()) + "/mod/a.qc";
        const QString shown = QDir::toNativeSeparators(file);
        const QList<HeldText> texts{
            {HeldKind::Editor, file, true},
            {HeldKind::ManMemo, QString(), true},
            // Saved, or empty: nothing is lost.
            {HeldKind::SnippetMemo, file, false},
        };
        const QStringList lines = unsavedLines(texts);
        QCOMPARE(lines,
                 (QStringList{"the editor's text of " + shown, "the Man memo's text (no file)"}));
        QCOMPARE(closeQuestion(lines),
                 "Not saved:\nthe editor's text of " + shown +
                     "\nthe Man memo's text (no file)\n\nSave before closing?");
        QCOMPARE(unsavedLine({HeldKind::Editor, QString(), true}),
                 QStringLiteral("the editor's text (no file)"));
        QCOMPARE(unsavedLine({HeldKind::ManMemo, file, true}), "the Man memo's text of " + shown);
        QCOMPARE(unsavedLine({HeldKind::SnippetMemo, QString(), true}),
                 QStringLiteral("the snippet memo's text"));
        QCOMPARE(unsavedLine({HeldKind::SnippetMemo, file, true}),
                 "the snippet memo's text of " + shown);
        QVERIFY(unsavedLines({{HeldKind::Editor, file, false}}).isEmpty());
    }

    // A text of no file goes to a new file of the working directory, never over one there.
    void whereASaveAtCloseWrites_data() {
        QTest::addColumn<HeldKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addRow("editor") << HeldKind::Editor << "unsaved.qc";
        QTest::addRow("Man memo") << HeldKind::ManMemo << "unsaved.txt";
        QTest::addRow("snippet memo") << HeldKind::SnippetMemo << "unsaved.snip";
    }
    void whereASaveAtCloseWrites() {
        QFETCH(HeldKind, kind);
        QFETCH(QString, name);
        QTemporaryDir here;
        const SaveTarget own =
            saveTargetOnClose({kind, here.filePath("own.txt"), true}, here.path());
        QCOMPARE(own.path, here.filePath("own.txt"));
        QVERIFY(!own.newFile);
        const SaveTarget first = saveTargetOnClose({kind, QString(), true}, here.path());
        QCOMPARE(first.path, here.filePath(name));
        QVERIFY(first.newFile);
        QFile taken(first.path);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QCOMPARE(saveTargetOnClose({kind, QString(), true}, here.path()).path,
                 here.filePath(name + ".1"));
    }

    void whenTheWindowCloses_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("everythingSaved");
        QTest::addColumn<bool>("closes");
        QTest::addRow("saved") << int(CloseAnswer::Save) << true << true;
        // The log says why; the text stays in the open window.
        QTest::addRow("a save failed") << int(CloseAnswer::Save) << false << false;
        QTest::addRow("discarded") << int(CloseAnswer::Discard) << true << true;
        QTest::addRow("cancelled") << int(CloseAnswer::Cancel) << true << false;
    }
    void whenTheWindowCloses() {
        QFETCH(int, answer);
        QFETCH(bool, everythingSaved);
        QFETCH(bool, closes);
        QCOMPARE(closesAfter(CloseAnswer(answer), everythingSaved), closes);
    }
};

TARVEN_TEST(ClosingTest);
#include "closing_test.moc"
