// SPDX-License-Identifier: GPL-3.0-or-later
// Another program changes, deletes or replaces the edited file between its load and its save
// (by the switch's autosave or the save key), with and without edits in the window. What that
// program left is never overwritten, a device or FIFO never hangs the window, and nothing
// typed is lost: it stays in the editor or is written beside as a copy, and the user is told.
#include "fault_support.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarven::test;

namespace {
const QByteArray aText = "// a.qc\r\nvoid() main =\r\n{\r\n};\r\n";
const QByteArray bText = "float x;\r\n";
const QByteArray typed = "typed ";

// What the other program leaves at a.qc, as picture() shows it; empty: nothing.
QByteArray leftBy(const QString& how) {
    if (how == QLatin1String("changed"))
        return "// changed by another program\r\n";
    if (how == QLatin1String("directory"))
        return "<dir>";
    if (how == QLatin1String("fifo"))
        return "<fifo>";
    if (how == QLatin1String("devfull"))
        return "<link> /dev/full";
    return {};
}
} // namespace

class DisturbedFilesTest : public QObject {
    Q_OBJECT
private slots:
    void betweenLoadAndSave_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("saveKey");
        for (const char* how : {"changed", "deleted", "directory", "fifo", "devfull"})
            for (const bool edited : {false, true})
                for (const bool saveKey : {false, true})
                    QTest::addRow("%s, %s, %s", how, edited ? "edited" : "not edited",
                                  saveKey ? "save key" : "switch")
                        << QString::fromLatin1(how) << edited << saveKey;
    }
    void betweenLoadAndSave() {
        QFETCH(QString, how);
        QFETCH(bool, edited);
        QFETCH(bool, saveKey);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        writeBytes(dir + QStringLiteral("/a.qc"), aText);
        writeBytes(dir + QStringLiteral("/b.qc"), bText);
        QStringList commands{QStringLiteral("switch"), QStringLiteral("a.qc")};
        if (edited)
            commands << QStringLiteral("type") << QString::fromLatin1(typed);
        commands << QStringLiteral("disturb") << QStringLiteral("a.qc") << how;
        if (saveKey)
            commands << QStringLiteral("save");
        else
            commands << QStringLiteral("switch") << QStringLiteral("b.qc");
        DriverOptions options;
        options.timeoutMs = 20000;
        const DriverRun run = runDriver(dir, commands, options);
        QVERIFY2(run.finished, qPrintable(QStringLiteral("the window did not finish (hung or "
                                                         "crashed): ") +
                                          run.errors.right(300)));

        const QString a = dir + QStringLiteral("/a.qc");
        const QByteArray left = leftBy(how);
        const QByteArray mine = typed + aText;
        DirPicture now = picture(dir);
        const QString report =
            QStringLiteral("log: %1; boxes: %2; files: %3")
                .arg(run.log.join(u'|'), run.boxes.join(u'|'), QStringList(now.keys()).join(u' '));
        QStringList problems;
        if (now.value(QStringLiteral("b.qc")) != bText)
            problems << QStringLiteral("b.qc changed");
        now.remove(QStringLiteral("b.qc"));
        const QByteArray atA = now.take(QStringLiteral("a.qc"));
        if (!edited) {
            // Nothing to save: the other program's version stands, nothing is written or logged.
            if (atA != left)
                problems << QStringLiteral("a.qc was written");
            if (!now.isEmpty())
                problems << QStringLiteral("a file was made");
            if (!run.log.filter(QStringLiteral("Autosaved")).isEmpty())
                problems << QStringLiteral("an autosave was logged");
        } else {
            // Only a deleted file may come back, and then with the typed text.
            if (atA != left && !(left.isEmpty() && atA == mine))
                problems << QStringLiteral("what the other program left at a.qc was overwritten");
            // The typed text is in the editor, still for a.qc, or in a copy beside it.
            const bool inEditor = run.editPath == a && run.editor == mine;
            bool inCopy = atA == mine;
            for (auto it = now.begin(); it != now.end(); ++it) {
                inCopy = inCopy || it.value() == mine;
                if (it.value() != mine)
                    problems << QStringLiteral("stray file ") + it.key();
            }
            if (!inEditor && !inCopy)
                problems << QStringLiteral("the typed text is lost");
            // The user is told, unless the text simply went where it belongs.
            if (atA != mine && run.log.isEmpty() && run.boxes.isEmpty())
                problems << QStringLiteral("nothing tells the user");
            if (run.log.contains(QStringLiteral(":: Autosaved: ") + a) && atA != mine)
                problems << QStringLiteral("a save was reported that did not happen");
        }
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.join(QStringLiteral("; ")) + QStringLiteral("; ") + report));
    }
};

TARVEN_TEST(DisturbedFilesTest);
#include "disturbed_files_test.moc"
