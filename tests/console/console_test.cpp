// SPDX-License-Identifier: GPL-3.0-or-later
// The console as a user drives it: typing into the box on the Cmd page and pressing Enter.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "console/console_commands.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/edit_box.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace tarven::test;

namespace {

// The help listing as a user reads it, from the one fixture (the contact address is the
// build's own).
QStringList helpListing() {
    QFile file(QStringLiteral(":/console/help.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the help listing's fixture cannot be read");
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("@TARVEN_CONTACT@"), QStringLiteral(TARVEN_CONTACT));
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Types a text into the console box and presses Enter, as a user does.
void enter(TForm1& form, const QString& text) {
    form.showManagerPage(TForm1::PageCmd);
    ui(form).cmd->setFocus();
    QTest::keyClicks(ui(form).cmd, text);
    QTest::keyClick(ui(form).cmd, Qt::Key_Return);
}

// The input is repeated unchanged, blanks included: "Dir" gives "> Dir", "Dir unknom action." and
// "Ok.". Callers that test the answer without the window drop the first line with mid(1), since
// the echo is not part of it.
QStringList unknown(const QString& text) {
    return {QStringLiteral("> ") + text, text + QStringLiteral(" unknom action."),
            QStringLiteral("Ok.")};
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to fill the
// table for the slot of the same name. Renaming one of a pair without the other leaves the test
// without its rows.
class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void enterInTheBoxRunsTheCommand_data();
    void enterInTheBoxRunsTheCommand();
    void emptyBoxWritesNothing();
    void helpButtonWritesTheListingAlone();
};

// The answers apart from the window: the lines after the echo, and the tick afterwards.
void ConsoleTest::answers_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("tickedAfter");

    QTest::addRow("dir") << "dir" << true
                         << QStringList{QStringLiteral("Dir Path \"/home/me/mod\""), "Ok."} << true;
    for (const char* word : {"help", "ayuda", "sos", "h"})
        QTest::addRow("%s", word) << word << true << (helpListing() << "Ok.") << true;
    QTest::addRow("autosave ticked")
        << "autosave" << true << QStringList{"autosave 1", "Ok."} << true;
    QTest::addRow("autosave unticked")
        << "autosave" << false << QStringList{"autosave 0", "Ok."} << false;
    QTest::addRow("autosave 1 ticks")
        << "autosave 1" << false << QStringList{"autosave 1", "Ok.", "Ok."} << true;
    QTest::addRow("autosave 0 unticks")
        << "autosave 0" << true << QStringList{"autosave 0", "Ok.", "Ok."} << false;
    QTest::addRow("autosave 0 already unticked")
        << "autosave 0" << false << QStringList{"autosave 0", "Ok.", "Ok."} << false;
    QTest::addRow("autosave 1 already ticked")
        << "autosave 1" << true << QStringList{"autosave 1", "Ok.", "Ok."} << true;
    // Only the exact bytes are commands: letter case, blanks and the listed forms with an
    // argument are unknown actions, and leave the tick alone.
    for (const char* text :
         {"Dir",         "DIR",        " dir", "dir ",   "HELP",   "Autosave", "autosave  1",
          "autosave 1 ", "autosave 2", "   ",  " ",      "qcc",    "q",        "s",
          "find x",      "quake",      "arg",  "save x", "load x", "dir /tmp", "Ok."})
        for (bool ticked : {true, false})
            QTest::addRow("'%s' %s", text, ticked ? "ticked" : "unticked")
                << text << ticked << unknown(QLatin1String(text)).mid(1) << ticked;
}

void ConsoleTest::answers() {
    QFETCH(QString, input);
    QFETCH(bool, ticked);
    QFETCH(QStringList, expected);
    QFETCH(bool, tickedAfter);
    // The state is a named variable because answer() may change its tick, which is compared after
    // the call. The path is only text here, so no such directory has to exist.
    tarven::console::ConsoleState state{QStringLiteral("/home/me/mod"), ticked};
    QCOMPARE(tarven::console::answer(input, state), expected);
    QCOMPARE(state.autosave, tickedAfter);
}

// Typed into the box on the Cmd page, a command is echoed, answered from the window's own
// directory list and tick, and the box is emptied.
void ConsoleTest::enterInTheBoxRunsTheCommand_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("expected"); // "%DIR%" stands for the working directory
    QTest::addColumn<bool>("tickedAfter");
    // The table is filled before the test body makes its directory, so the real path can't be
    // known yet and a mark takes its place. Unlike the rows for answers(), these begin with the
    // echo.
    QTest::addRow("dir") << "dir" << true
                         << QStringList{"> dir", QStringLiteral("Dir Path \"%DIR%\""), "Ok."}
                         << true;
    QTest::addRow("autosave 1 ticks the box")
        << "autosave 1" << false << QStringList{"> autosave 1", "autosave 1", "Ok.", "Ok."} << true;
    QTest::addRow("autosave 0 unticks the box")
        << "autosave 0" << true << QStringList{"> autosave 0", "autosave 0", "Ok.", "Ok."} << false;
    QTest::addRow("unknown") << "Dir" << true << unknown(QStringLiteral("Dir")) << true;
}

void ConsoleTest::enterInTheBoxRunsTheCommand() {
    QFETCH(QString, input);
    QFETCH(bool, ticked);
    QFETCH(QStringList, expected);
    QFETCH(bool, tickedAfter);

    ModDir mod;
    FormFixture fx(mod.path());
    ui(fx).auto_->setChecked(ticked);
    fx.markLog();
    enter(fx.form(), input);

    expected.replaceInStrings(QStringLiteral("%DIR%"), QDir::toNativeSeparators(mod.path()));
    QCOMPARE(fx.newLogLines(), expected);
    QCOMPARE(ui(fx).auto_->isChecked(), tickedAfter);
    QCOMPARE(ui(fx).cmd->text(), QString());
}

void ConsoleTest::emptyBoxWritesNothing() {
    ModDir mod;
    FormFixture fx(mod.path());
    fx.markLog();
    enter(fx.form(), QString());
    QCOMPARE(fx.newLogLines(), QStringList());
    QCOMPARE(ui(fx).cmd->text(), QString());

    // Keys other than Enter type into the box and run nothing.
    ui(fx).cmd->setFocus();
    QTest::keyClicks(ui(fx).cmd, QStringLiteral("dir"));
    QTest::keyClick(ui(fx).cmd, Qt::Key_Tab);
    QCOMPARE(fx.newLogLines(), QStringList());
    QCOMPARE(ui(fx).cmd->text(), QStringLiteral("dir"));
}

void ConsoleTest::helpButtonWritesTheListingAlone() {
    ModDir mod;
    FormFixture fx(mod.path());
    fx->showManagerPage(TForm1::PageCmd);
    ui(fx).cmd->setFocus();
    QTest::keyClicks(ui(fx).cmd, QStringLiteral("half typed"));
    fx.markLog();
    QTest::mouseClick(ui(fx).help, Qt::LeftButton);
    const QStringList listing = helpListing();
    QCOMPARE(fx.newLogLines(), listing);
    QCOMPARE(ui(fx).cmd->text(), QStringLiteral("half typed"));
    // The colon stands in column 14 (15 on the two lines of "quake").
    for (qsizetype i = 1; i <= 17; ++i)
        QCOMPARE(listing.at(i).indexOf(u':'), (i == 10 || i == 11) ? 14 : 13);
}

// The class has Q_OBJECT and is declared in a source file, so the moc output has to be included
// here, after the class.
TARVEN_TEST(ConsoleTest);
#include "console_test.moc"
