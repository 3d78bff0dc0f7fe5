// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user first meets it: its controls, start pages, caption, the page
// accelerators and the default error box.
#include "support/fixtures.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "app/window_place.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/directory_list_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/filter_combo_box.h"
#include "platform/controls/find_bar.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/guard.h"
#include "session/session.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void controlsCarryTheirDesignNamesAndKinds_data();
    void controlsCarryTheirDesignNamesAndKinds();
    void startState();
    void designTexts_data();
    void designTexts();
    void popupMenus();
    void captionNamesTheStartDirectory();
    void editCaptionIsResetOnShow();
    void startedInTheRootTheCaptionEndsInOneSeparator();
    void pageAccelerators_data();
    void pageAccelerators();
    void helpLettersActOnlyWhileHelpShows();
    void arrowsOnTabsMoveAndWrap();
    void uncaughtErrorShowsTheBoxAndTheWindowStaysUsable();
    void fullStopRule_data();
    void fullStopRule();
    void editPageLayoutGrowsTheEditor();
    void codeStaysReadableUnderADarkPalette();
    void aKeptPlaceIsRestored();

private:
    // One window for all the rows of a function that only reads it: a window each is most of
    // the time of the rows that name every control.
    FormFixture& rowsWindow();

    ModDir mod_;
    std::unique_ptr<FormFixture> rowsWindow_;
    QByteArray rowsWindowOf_;
};

void MainWindowTest::init() {
    // Made by an earlier function: gone before this one makes windows of its own.
    if (rowsWindow_ && rowsWindowOf_ != QTest::currentTestFunction())
        rowsWindow_.reset();
}

void MainWindowTest::cleanupTestCase() {
    rowsWindow_.reset();
}

FormFixture& MainWindowTest::rowsWindow() {
    if (!rowsWindow_) {
        rowsWindow_ = std::make_unique<FormFixture>(mod_.path());
        rowsWindowOf_ = QTest::currentTestFunction();
    }
    return *rowsWindow_;
}

void MainWindowTest::controlsCarryTheirDesignNamesAndKinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    const char* rows[][2] = {
        {"TabbedNotebook1", "QTabWidget"},
        {"qclista", "QListWidget"},
        {"listado", "QListWidget"},
        {"HeaderControl1", "QFrame"},
        {"qccarranca", "QPushButton"},
        {"Manager", "QTabWidget"},
        {"drive", "QComboBox"},
        {"auto", "QCheckBox"},
        {"salvaman", "QPushButton"},
        {"create_new", "QPushButton"},
        {"newqc", "QLineEdit"},
        {"FilterComboBox1", "QComboBox"},
        {"dir", "QListWidget"},
        {"test", "QPlainTextEdit"},
        {"findedit", "QLineEdit"},
        {"com", "QComboBox"},
        {"qcedit", "QsciScintilla"},
        {"editbar", "QStatusBar"},
        {"num", "QLineEdit"},
        {"syntaxcolor", "QPushButton"},
        {"refresh", "QPushButton"},
        {"Button7", "QPushButton"},
        {"Label1", "QLabel"},
        {"uptext", "QLineEdit"},
        {"Label4", "QLabel"},
        {"commander", "QLineEdit"},
        {"veer", "QsciScintilla"},
        {"salvaxss", "QPushButton"},
        {"xxtfile", "QLineEdit"},
        {"xxtfilebox", "QListWidget"},
        {"xxtcode", "QPlainTextEdit"},
        {"log", "QPlainTextEdit"},
        {"cmd", "QLineEdit"},
        {"help", "QPushButton"},
        {"GroupBox1", "QGroupBox"},
        {"GroupBox2", "QGroupBox"},
        {"namequake", "QLineEdit"},
        {"namemod", "QLineEdit"},
        {"argquake", "QLineEdit"},
        {"quakepath", "QLineEdit"},
        {"nameqcc", "QLineEdit"},
        {"argqcc", "QLineEdit"},
        {"go", "QPushButton"},
        {"Button6", "QPushButton"},
        {"winquake", "QLabel"},
        {"gamename", "QLabel"},
        {"arg", "QLabel"},
        {"dirquake", "QLabel"},
        {"Label6", "QLabel"},
        {"Label7", "QLabel"},
        {"TabbedNotebook2", "QTabWidget"},
        {"Panel1", "QFrame"},
        {"Panel2", "QFrame"},
        {"Panel3", "QFrame"},
        {"Panel4", "QFrame"},
        {"Panel7", "QFrame"},
        {"Panel8", "QFrame"},
        {"Panel9", "QFrame"},
        {"Panel10", "QFrame"},
        {"Panel11", "QFrame"},
        {"HeaderControl2", "QFrame"},
    };
    for (const auto& row : rows)
        QTest::addRow("%s", row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    for (int i = 1; i <= 13; ++i)
        QTest::addRow("Memo%d", i)
            << QStringLiteral("Memo%1").arg(i) << QStringLiteral("QPlainTextEdit");
}

void MainWindowTest::controlsCarryTheirDesignNamesAndKinds() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    FormFixture& f = rowsWindow();
    ui(f).Manager->setCurrentIndex(TForm1::PageHelp); // the Help notebook is made on first show
    const QList<QWidget*> found = f->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first()->inherits(kind.toLatin1()), qPrintable(name + " is not a " + kind));
}

void MainWindowTest::startState() {
    mod_.write("weapons.qc", "void() W_Fire = {};\r\n");
    FormFixture f(mod_.path());
    QCOMPARE(f->objectName(), QStringLiteral("Form1"));
    // The name goes into temporary and settings paths, where Windows takes none of these.
    QVERIFY(!QApplication::applicationName().isEmpty());
    QVERIFY(!QApplication::applicationName().contains(
        QRegularExpression(QStringLiteral("[<>:\"/\\\\|?*]"))));
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageGo));
    QCOMPARE(ui(f).TabbedNotebook1->currentIndex(), 0);
    ui(f).Manager->setCurrentIndex(TForm1::PageHelp);
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), 4);
    ui(f).Manager->setCurrentIndex(TForm1::PageGo);
    QVERIFY(ui(f).auto_->isChecked());
    QCOMPARE(ui(f).FilterComboBox1->currentText(), QStringLiteral("All files (*.*)"));
    QCOMPARE(ui(f).com->count(), 0);
    QVERIFY(ui(f).qclista->selectedItems().isEmpty());
    QCOMPARE(ui(f).qclista->count(), 1);
    QVERIFY(f->session().editPath.isEmpty());
    QVERIFY(f->session().manPath.isEmpty());
    QVERIFY(!f->session().loadFailed);
    QCOMPARE(f->session().savedCaret, 0);
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(ui(f).newqc), static_cast<QLineEdit*>(ui(f).findedit),
          static_cast<QLineEdit*>(ui(f).num), static_cast<QLineEdit*>(ui(f).uptext),
          static_cast<QLineEdit*>(ui(f).commander), static_cast<QLineEdit*>(ui(f).xxtfile),
          static_cast<QLineEdit*>(ui(f).cmd),
          static_cast<QLineEdit*>(control<EditBox>(f, "argquake")),
          static_cast<QLineEdit*>(control<EditBox>(f, "argqcc"))})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(ui(f).qcedit->textLength(), 0);
    QVERIFY(ui(f).test->document()->isEmpty());
    QVERIFY(ui(f).xxtcode->document()->isEmpty());
    QCOMPARE(f->size(), QSize(887, 556));
}

// Texts and hints are compared character by character, including odd spellings and the blank at
// the end of some hints. Correcting one in the form means changing its row as well. An empty hint
// is checked too: the control must have no tool tip.
void MainWindowTest::designTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addRow("qccarranca") << "qccarranca"
                                << "QCC!"
                                << "Run the QCC app.";
    QTest::addRow("auto") << "auto"
                          << "autosave edit"
                          << "The main swich. Not touch!";
    QTest::addRow("salvaman") << "salvaman"
                              << "Save Man -->"
                              << "Save the right panel as the \"all\" selected file.";
    QTest::addRow("create_new") << "create_new"
                                << "Create New"
                                << "";
    QTest::addRow("syntaxcolor") << "syntaxcolor"
                                 << "syntaxcolor"
                                 << "";
    QTest::addRow("refresh") << "refresh"
                             << "refresh"
                             << "";
    QTest::addRow("Button7") << "Button7"
                             << "Go!"
                             << "";
    QTest::addRow("Label1") << "Label1"
                            << "HEAD"
                            << "";
    QTest::addRow("Label4") << "Label4"
                            << "CMD"
                            << "";
    QTest::addRow("salvaxss") << "salvaxss"
                              << "save as ..."
                              << "Save as *.snip file";
    QTest::addRow("xxtfile") << "xxtfile"
                             << ""
                             << "write here the name of snif file you want";
    QTest::addRow("xxtfilebox") << "xxtfilebox"
                                << ""
                                << "The *.snip files in this dir. ";
    QTest::addRow("xxtcode") << "xxtcode"
                             << ""
                             << "Change or copy the text of snip here.";
    QTest::addRow("help") << "help"
                          << "?"
                          << "";
    QTest::addRow("findedit") << "findedit"
                              << ""
                              << "Text to find from top.";
    QTest::addRow("qclista") << "qclista"
                             << ""
                             << "Click->Save last & open new, DblClick->Save.. ";
    QTest::addRow("listado") << "listado"
                             << ""
                             << "Can damage files, click only in text files!";
    QTest::addRow("dir") << "dir"
                         << ""
                         << "Select the dir you want to work, here.";
    QTest::addRow("TabbedNotebook1") << "TabbedNotebook1"
                                     << ""
                                     << "Qc files or General Files.";
    QTest::addRow("namequake") << "namequake"
                               << "tq145"
                               << "";
    QTest::addRow("namemod") << "namemod"
                             << "tundra"
                             << "";
    QTest::addRow("quakepath") << "quakepath"
                               << "d:\\quake"
                               << "";
    QTest::addRow("nameqcc") << "nameqcc"
                             << "frikqcc"
                             << "";
    QTest::addRow("go") << "go"
                        << "Go!"
                        << "";
    QTest::addRow("Button6") << "Button6"
                             << "QCC!"
                             << "";
    QTest::addRow("winquake") << "winquake"
                              << "winquake"
                              << "";
    QTest::addRow("gamename") << "gamename"
                              << "gamename"
                              << "";
    QTest::addRow("arg") << "arg"
                         << "arg"
                         << "";
    QTest::addRow("dirquake") << "dirquake"
                              << "path"
                              << "";
    QTest::addRow("Label6") << "Label6"
                            << "winqcc"
                            << "";
    QTest::addRow("Label7") << "Label7"
                            << "arg"
                            << "";
    QTest::addRow("GroupBox1") << "GroupBox1"
                               << "go"
                               << "";
    QTest::addRow("GroupBox2") << "GroupBox2"
                               << "qcc"
                               << "";
}

void MainWindowTest::designTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    FormFixture& f = rowsWindow();
    auto* widget = f->findChild<QWidget*>(name);
    QVERIFY(widget);
    QString shown;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        shown = group->title();
    QCOMPARE(shown, text);
    QCOMPARE(widget->toolTip(), hint);
}

void MainWindowTest::popupMenus() {
    FormFixture f(mod_.path());
    QCOMPARE(ui(f).qclista->popupMenu(), ui(f).PopupMenu1);
    QCOMPARE(ui(f).listado->popupMenu(), ui(f).PopupMenu2);
    auto names = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions())
            list << a->objectName() + u'=' + a->text();
        return list;
    };
    QCOMPARE(names(ui(f).PopupMenu1), (QStringList{"openwithnotepad1=open with notepad",
                                                   "donewqc=create new", "deleteme=delete this"}));
    QCOMPARE(names(ui(f).PopupMenu2),
             (QStringList{"shellopen1=&shell open", "ExploreFolder1=&Explore Folder"}));
}

void MainWindowTest::captionNamesTheStartDirectory() {
    FormFixture f(mod_.path());
    QCOMPARE(f->windowTitle(), QStringLiteral(":: T A R V E N :: - ") +
                                   QDir::toNativeSeparators(QDir(mod_.path()).canonicalPath()));
    QCOMPARE(ui(f).Manager->count(), 8);
    const QStringList captions = {"&Man", "&Edit", "&See",  "&Snip",
                                  "&Cmd", "&GO!",  "&Help", "&Results"};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(ui(f).Manager->caption(i), captions.at(i));
    QCOMPARE(ui(f).TabbedNotebook1->caption(0), QStringLiteral("&QC"));
    QCOMPARE(ui(f).TabbedNotebook1->caption(1), QStringLiteral("&All"));
}

void MainWindowTest::editCaptionIsResetOnShow() {
    CurrentDirGuard guard;
    QDir::setCurrent(mod_.path());
    TForm1 form;
    form.setManagerCaption(TForm1::PageEdit, QStringLiteral("[ &Edit x.qc]"));
    form.session().editPath = QStringLiteral("/somewhere/x.qc");
    form.show();
    QCOMPARE(form.managerCaption(TForm1::PageEdit), QStringLiteral("&Edit"));
    QVERIFY(form.session().editPath.isEmpty());
}

// A root path already ends in a separator, unlike other directories. On a Unix system the caption
// must end in " - /", not in two slashes.
void MainWindowTest::startedInTheRootTheCaptionEndsInOneSeparator() {
    FormFixture f(QDir::rootPath());
    QCOMPARE(f->windowTitle(),
             QStringLiteral(":: T A R V E N :: - ") + QDir::toNativeSeparators(QDir::rootPath()));
}

// Each letter comes from a page caption, and the page is the index of that caption in its
// notebook. S is carried by pages 2 and 3 of Manager, and the first of them must win.
void MainWindowTest::pageAccelerators_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("notebook");
    QTest::addColumn<int>("page");
    QTest::addRow("Alt+Q") << int(Qt::Key_Q) << "TabbedNotebook1" << 0;
    QTest::addRow("Alt+A") << int(Qt::Key_A) << "TabbedNotebook1" << 1;
    QTest::addRow("Alt+M") << int(Qt::Key_M) << "Manager" << 0;
    QTest::addRow("Alt+E") << int(Qt::Key_E) << "Manager" << 1;
    QTest::addRow("Alt+S shows See, never Snip") << int(Qt::Key_S) << "Manager" << 2;
    QTest::addRow("Alt+C") << int(Qt::Key_C) << "Manager" << 4;
    QTest::addRow("Alt+G") << int(Qt::Key_G) << "Manager" << 5;
    QTest::addRow("Alt+H") << int(Qt::Key_H) << "Manager" << 6;
}

void MainWindowTest::pageAccelerators() {
    QFETCH(int, key);
    QFETCH(QString, notebook);
    QFETCH(int, page);
    FormFixture f(mod_.path());
    ui(f).TabbedNotebook1->setCurrentIndex(1);
    ui(f).Manager->setCurrentIndex(TForm1::PageSnip);
    ui(f).qclista->setFocus();
    QTest::keyClick(ui(f).qclista, Qt::Key(key), Qt::AltModifier);
    auto* target = f->findChild<Notebook*>(notebook);
    QCOMPARE(target->currentIndex(), page);
    QTRY_VERIFY(target->tabBar()->hasFocus());
}

void MainWindowTest::helpLettersActOnlyWhileHelpShows() {
    FormFixture f(mod_.path());
    ui(f).Manager->setCurrentIndex(TForm1::PageEdit);
    ui(f).qcedit->setFocus();
    QTest::keyClick(ui(f).qcedit, Qt::Key_L, Qt::AltModifier);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
    QVERIFY(!control<Notebook>(f, "TabbedNotebook2")); // never shown, so never made

    QTest::keyClick(ui(f).qcedit, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), 4);
    ui(f).Manager->setCurrentIndex(TForm1::PageEdit);
    ui(f).qcedit->setFocus();
    QTest::keyClick(ui(f).qcedit, Qt::Key_L, Qt::AltModifier);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageEdit));
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), 4);
    QTest::keyClick(ui(f).qcedit, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageHelp));
    const struct {
        Qt::Key key;
        int page;
    } letters[] = {{Qt::Key_I, 1}, {Qt::Key_L, 2}, {Qt::Key_B, 3}, {Qt::Key_D, 4}};
    for (const auto& l : letters) {
        QTest::keyClick(QApplication::focusWidget(), l.key, Qt::AltModifier);
        QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), l.page);
        QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageHelp));
    }
    // Manager is searched first: Alt+C shows "&Cmd", not the Help notebook's "&Console".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageCmd));
    QCOMPARE(control<Notebook>(f, "TabbedNotebook2")->currentIndex(), 4);
}

void MainWindowTest::arrowsOnTabsMoveAndWrap() {
    FormFixture f(mod_.path());
    QTabBar* tabs = ui(f).Manager->tabBar();
    const int last = ui(f).Manager->count() - 1;
    ui(f).Manager->setCurrentIndex(last);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right);
    QCOMPARE(ui(f).Manager->currentIndex(), 0);
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(ui(f).Manager->currentIndex(), last);
    QTest::keyClick(tabs, Qt::Key_Up);
    QCOMPARE(ui(f).Manager->currentIndex(), last - 1);
    QTest::keyClick(tabs, Qt::Key_Down);
    QCOMPARE(ui(f).Manager->currentIndex(), last);
}

void MainWindowTest::uncaughtErrorShowsTheBoxAndTheWindowStaysUsable() {
    FormFixture f(mod_.path());
    auto* trigger = new QPushButton(QStringLiteral("fail"), ui(f).Panel2);
    connectGuarded(trigger, &QPushButton::clicked, &f.form(),
                   [] { throw TarvenError(QStringLiteral("Cannot create file x")); });
    {
        MessageBoxAnswerer answer;
        QTest::mouseClick(trigger, Qt::LeftButton);
        QCOMPARE(answer.seen().size(), 1);
        QCOMPARE(answer.seen().at(0).title, QStringLiteral(":: Tarven ::"));
        QCOMPARE(answer.seen().at(0).text, QStringLiteral("Cannot create file x."));
        QCOMPARE(answer.seen().at(0).icon, QMessageBox::Critical);
        QCOMPARE(answer.seen().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // Still usable: a page accelerator works and the console still takes lines.
    QTest::keyClick(ui(f).qclista, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(ui(f).Manager->currentIndex(), int(TForm1::PageCmd));
    f->addLog(QStringLiteral("after"));
    QCOMPARE(f.newLogLines(), QStringList{QStringLiteral("after")});
}

// The last character decides. The quote (code 39) and the slash (code 47) are followed by a full
// stop, while the closing parenthesis (41), the full stop itself (46) and the blank (32) are left
// as they are. An empty message stays empty and must not become a lone full stop.
void MainWindowTest::fullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addRow("letter") << "Access denied"
                            << "Access denied.";
    QTest::addRow("full stop") << "Done."
                               << "Done.";
    QTest::addRow("quote") << "'x' is not a valid integer value"
                           << "'x' is not a valid integer value.";
    QTest::addRow("closing parenthesis, code 41") << "Failed (disk)"
                                                  << "Failed (disk)";
    QTest::addRow("blank, code 32") << "Trailing "
                                    << "Trailing ";
    QTest::addRow("slash, code 47") << "path/"
                                    << "path/.";
    QTest::addRow("empty") << ""
                           << "";
}

void MainWindowTest::fullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

void MainWindowTest::editPageLayoutGrowsTheEditor() {
    FormFixture f(mod_.path());
    ui(f).Manager->setCurrentIndex(TForm1::PageEdit);
    QApplication::processEvents();
    const QSize editorBefore = ui(f).qcedit->size();
    const QRect comBefore = ui(f).com->geometry();
    const int toolsWidth = ui(f).Panel11->width();
    f->resize(1200, 800);
    QApplication::processEvents();
    QCOMPARE(ui(f).qcedit->width(), editorBefore.width() + 1200 - 887);
    QCOMPARE(ui(f).qcedit->height(), editorBefore.height() + 800 - 556);
    QCOMPARE(ui(f).com->geometry(), comBefore);
    QCOMPARE(ui(f).Panel11->width(), toolsWidth);
    QCOMPARE(ui(f).Panel1->width(), 129);
    QCOMPARE(ui(f).Panel11->geometry().right(), ui(f).Panel9->width() - 1);
}

void MainWindowTest::codeStaysReadableUnderADarkPalette() {
    // A dark desktop theme, as a user's system palette gives it.
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    QApplication::setPalette(dark);
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{saved};

    mod_.write(QStringLiteral("dark.qc"), "float dark; // a comment\r\n");
    FormFixture f(mod_.path());
    doubleClickEntry(ui(f).qclista, QStringLiteral("dark.qc"));
    QApplication::processEvents();
    const QImage shot = ui(f).qcedit->viewport()->grab().toImage();
    // The page behind the code is light, and the code on it black.
    QCOMPARE(shot.pixelColor(shot.width() - 4, shot.height() - 4), QColor(Qt::white));
    int darkest = 255;
    for (int y = 0; y < std::min(shot.height(), 20); ++y)
        for (int x = 0; x < std::min(shot.width(), 60); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    QVERIFY2(darkest < 64, qPrintable(QString::number(darkest)));

    // The bars over the editor take its white page for their fields: their text must not stay
    // the dark theme's light grey, which on white cannot be read.
    QTest::keyClick(ui(f).qcedit, Qt::Key_H, Qt::ControlModifier);
    FindBar* bar = ui(f).qcedit->findChild<FindBar*>();
    QVERIFY(bar && bar->isVisible());
    for (QLineEdit* field : {bar->findField(), bar->replaceField()}) {
        const QPalette shown = field->palette();
        const int contrast =
            qGray(shown.color(QPalette::Base).rgb()) - qGray(shown.color(QPalette::Text).rgb());
        QVERIFY2(std::abs(contrast) > 128, qPrintable(QString::number(contrast)));
        const int hint = qGray(shown.color(QPalette::Base).rgb()) -
                         qGray(shown.color(QPalette::PlaceholderText).rgb());
        QVERIFY2(std::abs(hint) > 64, qPrintable(QString::number(hint)));
    }
}

void MainWindowTest::aKeptPlaceIsRestored() {
    QRect kept;
    {
        FormFixture f(mod_.path());
        f->setGeometry(30, 40, 700, 480);
        QApplication::processEvents();
        kept = f->geometry();
        app::keepWindowPlace(f.form(), f->session().keptSettings());
    }
    FormFixture f(mod_.path());
    QVERIFY(f->geometry() != kept);
    app::restoreWindowPlace(f.form(), f->session().keptSettings());
    QCOMPARE(f->geometry(), kept);
}

TARVEN_TEST(MainWindowTest);
#include "main_window_test.moc"
