// SPDX-License-Identifier: GPL-3.0-or-later
// The code editor's text at a switch, the save key and a close: whether it is written at all,
// and what the window tells and does after each outcome (the log lines, the failure bar, the
// failure flag, whether the switch may load over the text).
#include "session/editor_saving.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTest>
#include <optional>

using namespace tarven;
using namespace tarven::session;

Q_DECLARE_METATYPE(EditorWriteCause)
Q_DECLARE_METATYPE(WriteBack)
Q_DECLARE_METATYPE(WriteBackNews::Bar)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

QString file(const QString& name) {
    return QDir::fromNativeSeparators(QDir::tempPath()) + u'/' + name;
}

QString shown(const QString& name) {
    return QDir::toNativeSeparators(file(name));
}

const QString reason = QStringLiteral("Cannot create file /mod/a.qc: Permission denied");

WriteBackResult outcomeOf(WriteBack outcome) {
    WriteBackResult result;
    result.outcome = outcome;
    if (outcome == WriteBack::KeptBeside)
        result.copy = file("a.qc.mine");
    if (outcome == WriteBack::Failed)
        result.reason = reason;
    return result;
}

QString keptLine() {
    return ":: Changed on disk: " + shown("a.qc") + "; the editor's text is kept in " +
           shown("a.qc.mine");
}

void addNewsColumns() {
    QTest::addColumn<WriteBack>("outcome");
    QTest::addColumn<bool>("proceed");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<WriteBackNews::Bar>("bar");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<std::optional<bool>>("loadFailed");
}

void compareNews(const WriteBackNews& news) {
    QFETCH(bool, proceed);
    QFETCH(bool, saved);
    QFETCH(QStringList, log);
    QFETCH(WriteBackNews::Bar, bar);
    QFETCH(QString, failure);
    QFETCH(std::optional<bool>, loadFailed);
    QCOMPARE(news.proceed, proceed);
    QCOMPARE(news.saved, saved);
    QCOMPARE(news.log, log);
    QCOMPARE(news.bar, bar);
    QCOMPARE(news.failure, failure);
    QCOMPARE(news.loadFailed, loadFailed);
}

} // namespace

class EditorSavingTest : public QObject {
    Q_OBJECT
private slots:
    void whetherTheTextIsWritten_data() {
        QTest::addColumn<EditorWriteCause>("cause");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("textEmpty");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("tried");
        using C = EditorWriteCause;
        QTest::addRow("autosave") << C::Autosave << true << false << true << true;
        QTest::addRow("autosave unticked") << C::Autosave << true << false << false << false;
        // A switch has always kept the file of an emptied text.
        QTest::addRow("autosave, text deleted") << C::Autosave << true << true << true << false;
        // Typed with no file loaded: there is no file to write, and never the list's selection.
        QTest::addRow("autosave, no file") << C::Autosave << false << false << true << false;
        QTest::addRow("save key") << C::SaveKey << true << false << false << true;
        QTest::addRow("save key, autosave ticked") << C::SaveKey << true << false << true << true;
        // The user emptied the file: the key writes it empty.
        QTest::addRow("save key, text deleted") << C::SaveKey << true << true << false << true;
        QTest::addRow("save key, no file") << C::SaveKey << false << false << true << false;
        QTest::addRow("save key, no file, no text") << C::SaveKey << false << true << true << false;
        // The close's Save writes what it named, ticked or not; an emptied text keeps its file.
        QTest::addRow("close") << C::Close << true << false << false << true;
        QTest::addRow("close, text deleted") << C::Close << true << true << true << false;
        QTest::addRow("close, no file") << C::Close << false << false << true << false;
    }
    void whetherTheTextIsWritten() {
        QFETCH(EditorWriteCause, cause);
        QFETCH(bool, hasFile);
        QFETCH(bool, textEmpty);
        QFETCH(bool, ticked);
        QFETCH(bool, tried);
        QCOMPARE(triesEditorWrite(cause, hasFile ? file("a.qc") : QString(), textEmpty, ticked),
                 tried);
    }

    void afterTheAutosave_data() {
        addNewsColumns();
        using Bar = WriteBackNews::Bar;
        QTest::addRow("unchanged") << WriteBack::Unchanged << true << false << QStringList()
                                   << Bar::Leave << QString() << std::optional<bool>();
        // A failed preview before says nothing of the editor's text: once written, the flag
        // clears.
        QTest::addRow("written") << WriteBack::Written << true << true
                                 << QStringList{":: Autosaved: " + file("a.qc")} << Bar::Leave
                                 << QString() << std::optional<bool>(false);
        // Both versions are kept: the switch goes on.
        QTest::addRow("kept beside")
            << WriteBack::KeptBeside << true << false << QStringList{keptLine()} << Bar::Leave
            << QString() << std::optional<bool>();
        // The text that could not be written stays in the editor, tied to its file: loading the
        // next file over it would lose every edit since the last save.
        QTest::addRow("failed")
            << WriteBack::Failed << false << false
            << QStringList{"Autosaved fail!!: ",
                           reason + "; untick autosave edit to leave without saving"}
            << Bar::Show
            << "Not saved: " + reason +
                   ". The text stays in the editor; make the file writable (or free the disk), "
                   "or untick autosave edit to leave without saving."
            << std::optional<bool>(true);
    }
    void afterTheAutosave() {
        QFETCH(WriteBack, outcome);
        compareNews(afterEditorAutosave(outcomeOf(outcome), file("a.qc")));
    }

    void afterTheSaveKey_data() {
        addNewsColumns();
        using Bar = WriteBackNews::Bar;
        // On disk either way: the bar clears, the caption and the index follow (proceed), and
        // the failure flag of another operation stays as it was.
        QTest::addRow("unchanged") << WriteBack::Unchanged << true << false << QStringList()
                                   << Bar::Clear << QString() << std::optional<bool>();
        QTest::addRow("written") << WriteBack::Written << true << true << QStringList()
                                 << Bar::Clear << QString() << std::optional<bool>();
        QTest::addRow("kept beside")
            << WriteBack::KeptBeside << false << false << QStringList{keptLine()} << Bar::Show
            << shown("a.qc") + " was changed by another program: your text is kept in a .mine "
                               "copy beside it (see the log), and the file is as that program "
                               "left it."
            << std::optional<bool>();
        QTest::addRow("failed") << WriteBack::Failed << false << false
                                << QStringList{"Save fail!!: ", reason} << Bar::Show
                                << "Not saved: " + reason +
                                       ". The text stays in the editor; make the file writable "
                                       "(or free the disk) and press Ctrl+S again."
                                << std::optional<bool>();
    }
    void afterTheSaveKey() {
        QFETCH(WriteBack, outcome);
        compareNews(afterSaveKey(outcomeOf(outcome), file("a.qc")));
    }

    // The close's own write tells only what the write did; its failure goes into the close's
    // report.
    void afterTheClosesWrite_data() {
        addNewsColumns();
        using Bar = WriteBackNews::Bar;
        QTest::addRow("unchanged") << WriteBack::Unchanged << true << false << QStringList()
                                   << Bar::Leave << QString() << std::optional<bool>();
        QTest::addRow("written") << WriteBack::Written << true << true << QStringList()
                                 << Bar::Leave << QString() << std::optional<bool>();
        QTest::addRow("kept beside")
            << WriteBack::KeptBeside << true << false << QStringList{keptLine()} << Bar::Leave
            << QString() << std::optional<bool>();
        QTest::addRow("failed") << WriteBack::Failed << true << false << QStringList() << Bar::Leave
                                << QString() << std::optional<bool>();
    }
    void afterTheClosesWrite() {
        QFETCH(WriteBack, outcome);
        compareNews(afterEditorWrite(outcomeOf(outcome), file("a.qc")));
    }

    void aRefusedSwitchNamesTheFileAndWhy() {
        QCOMPARE(switchRefused(file("b.qc"), QStringLiteral("Not saved: full.")),
                 shown("b.qc") + " not opened. Not saved: full.");
    }

    void theSafetyCopiesOfASaveCutShort() {
        text::SafetyCopies copies;
        copies.kept << file("a.qc.safe");
        copies.removed << file("a.qc.safe.1") << file("a.qc.safe.2");
        QCOMPARE(safetyCopyLines(file("a.qc"), copies),
                 (QStringList{":: Safety copy: " + shown("a.qc.safe") + " holds the text " +
                                  shown("a.qc") + " had before a save that did not finish",
                              ":: Safety copy: " + shown("a.qc.safe.1") + " removed, " +
                                  shown("a.qc") + " holds its text whole",
                              ":: Safety copy: " + shown("a.qc.safe.2") + " removed, " +
                                  shown("a.qc") + " holds its text whole"}));
        QVERIFY(safetyCopyLines(file("a.qc"), {}).isEmpty());
    }
};

TARVEN_TEST(EditorSavingTest);
#include "editor_saving_test.moc"
