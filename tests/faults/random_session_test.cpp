// SPDX-License-Identifier: GPL-3.0-or-later
// A long random session in the real window, as a user would work: switching between several
// QC files with and without autosave, typing, the save key, "refresh", previews, the Man page,
// snippets, and another program changing files meanwhile. After every step each file of the
// directory, the editor's text and the Man memo are compared byte for byte with a model of
// what they must hold. The seed is printed; TARVEN_FAULT_SEED repeats a session and
// TARVEN_FAULT_STEPS sets its length (2000 by default).
#include "fault_support.h"
#include "session/session.h"
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/controls/plain_text.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"

#include <QCheckBox>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

// qcFile(2, 3) begins "// file 2 version 3" and defines f2. The version makes each rewrite of a
// file differ from the one before, and the CRLF breaks are those the files have on disk.
QByteArray qcFile(int n, int version) {
    return "// file " + QByteArray::number(n) + " version " + QByteArray::number(version) +
           "\r\nvoid() f" + QByteArray::number(n) + " =\r\n{\r\n\tlocal float x;\r\n};\r\n";
}

// Bytes from disk as a text control shows them; text::toFileBytes is the way back when the model
// saves.
QString textOf(const QByteArray& bytes) {
    return text::normalizeLineBreaks(text::decodeWindows1252(bytes));
}

// What the user's files must hold, and what the window's text controls must show.
struct Model {
    // Keyed by name relative to the directory, in the form picture() returns, so the two can be
    // compared directly.
    DirPicture disk;
    QString editPath; // a name in the directory; empty when no file is loaded
    QString editor;
    QString manPath;
    QString memo;
    // Kept apart from editPath: a preview moves the selection without loading the file, and
    // "refresh" then loads the selected one.
    QString selected; // the QC list's selection
    // Must agree with the tick the window starts with, which the test verifies before its first
    // step.
    bool autosave = true;
};

// The page brought up as the user would by its tab, and the control clicked into.
void showPage(TForm1& form, int page, QWidget* control) {
    // The page has to be in front before its control can be clicked. A control with a focus proxy
    // hands its input to an inner widget, so the click goes there.
    form.showManagerPage(page);
    QTest::mouseClick(control->focusProxy() ? control->focusProxy() : control, Qt::LeftButton, {},
                      QPoint(2, 2));
    control->setFocus();
}

// Without a seed in the environment, the clock's milliseconds cut to 32 bits are used. A value
// that is not a number reads as 0.
quint32 sessionSeed() {
    const QByteArray fixed = qgetenv("TARVEN_FAULT_SEED");
    if (!fixed.isEmpty())
        return fixed.toUInt();
    return static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

class RandomSessionTest : public QObject {
    Q_OBJECT
private slots:
    void everyStepAgreesWithTheModel() {
        const quint32 seed = sessionSeed();
        const int steps = qEnvironmentVariableIsSet("TARVEN_FAULT_STEPS")
                              ? qEnvironmentVariableIntValue("TARVEN_FAULT_STEPS")
                              : 2000;
        qInfo("random session: seed %u, %d steps (TARVEN_FAULT_SEED=%u repeats it)", seed, steps,
              seed);
        QRandomGenerator random(seed);
        ModDir dir;
        Model model;
        const QStringList qcNames{QStringLiteral("f0.qc"), QStringLiteral("f1.qc"),
                                  QStringLiteral("f2.qc"), QStringLiteral("f3.qc"),
                                  QStringLiteral("progs.src")};
        QMap<QString, int> versions;
        for (int i = 0; i < qcNames.size(); ++i) {
            model.disk.insert(qcNames.at(i), qcFile(i, 0));
            dir.write(qcNames.at(i), qcFile(i, 0));
        }
        // The Man page works on files of its own: a file held by two controls at once would be
        // a conflict between them, which is another case.
        const QStringList manNames{QStringLiteral("notes.txt"), QStringLiteral("todo.txt")};
        for (const QString& name : manNames) {
            const QByteArray bytes = "// " + name.toLatin1() + "\r\nmore notes\r\n";
            model.disk.insert(name, bytes);
            dir.write(name, bytes);
        }
        FormFixture fixture(dir.path());
        TForm1& form = fixture.form();
        MessageBoxAnswerer discard(QMessageBox::Discard);
        QVERIFY(ui(form).auto_->isChecked());

        auto pick = [&](const QStringList& from) {
            return from.at(random.bounded(static_cast<int>(from.size())));
        };
        auto word = [&](int step) {
            return QStringLiteral("w%1 ").arg(step);
        };
        auto autosave = [&] {
            if (model.autosave && !model.editPath.isEmpty() && !model.editor.isEmpty())
                model.disk[model.editPath] = text::toFileBytes(model.editor);
        };
        auto load = [&](const QString& name) {
            model.editPath = name;
            model.editor = textOf(model.disk.value(name));
        };

        QString last;
        for (int step = 0; step < steps; ++step) {
            const int action = random.bounded(100);
            QString did;
            if (action < 20) {
                const QString name = pick(qcNames);
                did = QStringLiteral("switch to ") + name;
                doubleClickEntry(ui(form).qclista, name);
                autosave();
                load(name);
                model.selected = name;
            } else if (action < 45) {
                if (model.editPath.isEmpty())
                    continue;
                did = QStringLiteral("type in the editor");
                showPage(form, TForm1::PageEdit, ui(form).qcedit);
                QTest::keyClick(ui(form).qcedit, Qt::Key_Home, Qt::ControlModifier);
                QTest::keyClicks(ui(form).qcedit, word(step));
                model.editor = word(step) + model.editor;
            } else if (action < 52) {
                did = QStringLiteral("save key");
                showPage(form, TForm1::PageEdit, ui(form).qcedit);
                QTest::keyClick(ui(form).qcedit, Qt::Key_S, Qt::ControlModifier);
                if (!model.editPath.isEmpty() && !model.editor.isEmpty())
                    model.disk[model.editPath] = text::toFileBytes(model.editor);
            } else if (action < 57) {
                if (model.selected.isEmpty())
                    continue;
                did = QStringLiteral("refresh");
                QTest::mouseClick(ui(form).refresh, Qt::LeftButton);
                autosave();
                load(model.selected);
            } else if (action < 62) {
                const QString name = pick(qcNames);
                did = QStringLiteral("preview ") + name;
                clickEntry(ui(form).qclista, name);
                model.selected = name;
            } else if (action < 70) {
                const QString name = pick(manNames);
                did = QStringLiteral("Man page: load ") + name;
                // Edited text is written back first while autosave is ticked; else the
                // question is answered "Discard".
                const bool edited = !model.manPath.isEmpty() &&
                                    model.memo != textOf(model.disk.value(model.manPath));
                if (edited && model.autosave)
                    model.disk[model.manPath] = text::toFileBytes(model.memo);
                const qsizetype asked = discard.seen().size();
                clickEntry(ui(form).listado, name);
                if (discard.seen().size() != asked) {
                    // The offscreen platform gives the window no activation back after the
                    // question, as a desktop would: without it no shortcut reaches the editor.
                    form.activateWindow();
                    QTRY_VERIFY(form.isActiveWindow());
                }
                model.manPath = name;
                model.memo = textOf(model.disk.value(name));
            } else if (action < 78) {
                if (model.manPath.isEmpty())
                    continue;
                did = QStringLiteral("Man page: type");
                showPage(form, TForm1::PageMan, ui(form).test);
                QTest::keyClick(ui(form).test, Qt::Key_Home, Qt::ControlModifier);
                QTest::keyClicks(ui(form).test, word(step));
                model.memo = word(step) + model.memo;
            } else if (action < 83) {
                if (model.manPath.isEmpty())
                    continue;
                did = QStringLiteral("Man page: save");
                QTest::mouseClick(ui(form).salvaman, Qt::LeftButton);
                model.disk[model.manPath] = text::toFileBytes(model.memo);
            } else if (action < 88) {
                const QString name = QStringLiteral("s%1").arg(random.bounded(3));
                did = QStringLiteral("snippet ") + name;
                const QString snippet =
                    QStringLiteral("// snippet %1\nvoid() s =\n{\n};").arg(step);
                ui(form).xxtcode->setPlainText(snippet);
                ui(form).xxtfile->setFocus();
                QTest::keyClicks(ui(form).xxtfile, name);
                QTest::mouseClick(ui(form).salvaxss, Qt::LeftButton);
                model.disk[name + QStringLiteral(".snip")] = text::toFileBytes(snippet);
            } else if (action < 92) {
                did = QStringLiteral("toggle autosave");
                QTest::mouseClick(ui(form).auto_, Qt::LeftButton);
                model.autosave = !model.autosave;
            } else {
                // Another program rewrites a file that neither text control holds.
                QStringList others;
                for (const QString& name : qcNames)
                    if (name != model.editPath && name != model.manPath)
                        others << name;
                const QString name = pick(others);
                did = QStringLiteral("another program rewrites ") + name;
                const QByteArray bytes = qcFile(int(qcNames.indexOf(name)), ++versions[name]);
                dir.write(name, bytes);
                model.disk[name] = bytes;
            }

            const QString where = QStringLiteral("seed %1, step %2 (%3, after %4)")
                                      .arg(seed)
                                      .arg(step)
                                      .arg(did, last);
            const DirPicture now = picture(dir.path());
            QVERIFY2(now == model.disk,
                     qPrintable(where + QStringLiteral(": ") + differences(model.disk, now)));
            QVERIFY2(text::toFileBytes(ui(form).qcedit->plainText()) ==
                         text::toFileBytes(model.editor),
                     qPrintable(where + QStringLiteral(": the editor's text")));
            QVERIFY2(text::toFileBytes(plainTextOf(*ui(form).test)) ==
                         text::toFileBytes(model.memo),
                     qPrintable(where + QStringLiteral(": the Man memo's text")));
            QVERIFY2(form.session().editPath ==
                         (model.editPath.isEmpty() ? QString() : dir.filePath(model.editPath)),
                     qPrintable(where + QStringLiteral(": editPath ") + form.session().editPath));
            QVERIFY2(ui(form).auto_->isChecked() == model.autosave,
                     qPrintable(where + QStringLiteral(": the autosave tick")));
            const QStringList failures = fixture.logLines().filter(QStringLiteral("fail!!"));
            QVERIFY2(failures.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + failures.join(u'|')));
            last = did;
        }
    }
};

TARVEN_TEST(RandomSessionTest);
#include "random_session_test.moc"
