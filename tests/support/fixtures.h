// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small fixtures shared by the tests.
#include <QByteArray>
#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class TForm1;

namespace tarven::test {

// Restores the process's current directory when it goes out of scope.
class CurrentDirGuard {
public:
    CurrentDirGuard() : saved_(QDir::currentPath()) {}
    ~CurrentDirGuard() { QDir::setCurrent(saved_); }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    QString saved_;
};

// A program of this build by the path CMake compiled in. On Windows a path without a drive (as a
// cross build on Linux writes it) takes the drive of the test program, not the current one.
QString builtProgram(const QString& path);

// Waits until no other process works in `directory` (or below), or names it in its environment:
// the shell of a launched script, and what it starts, outlive the test step that started them,
// and would write into the directory after its removal. Gives up after `timeoutMs`.
enum class ProcessUse { WorksIn, NamesInEnvironment };
void waitForProcesses(const QString& directory, ProcessUse use, int timeoutMs = 30000);

// The system's words for an error number, as the program's reasons quote them. Windows words
// its errors itself (and differently from one version to the next): empty there, so a case checks
// the path and the program's own words.
QString systemText(int error);

// A file that another process writes: its bytes once they end in CR LF (the whole of what a
// script's "echo" line writes), or empty when that does not happen within the time.
QByteArray waitForLines(const QString& path, int timeoutMs = 30000);

// A file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString& path);
// Writes a file whole (making its directories); a fixture that cannot write ends the test run.
void writeBytes(const QString& path, const QByteArray& bytes);

// A temporary mod directory with files in it, removed once no process works in it.
class ModDir {
public:
    ModDir();
    ~ModDir();
    ModDir(const ModDir&) = delete;
    ModDir& operator=(const ModDir&) = delete;
    // Paths as the program gives them: with "\" on Windows.
    QString path() const { return QDir::toNativeSeparators(dir_.path()); }
    QString filePath(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
    // Writes bytes to a file (creating sub-directories); returns its full native path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// The real main window, created in a directory and shown, as at program start.
class FormFixture {
public:
    explicit FormFixture(const QString& directory);
    ~FormFixture();
    TForm1& form() { return *form_; }
    TForm1* operator->() { return form_.get(); }

    // The console log's lines.
    QStringList logLines() const;
    // The log lines written since the window was made (the four start lines left out), or
    // since the last call of markLog().
    QStringList newLogLines() const;
    void markLog();

private:
    CurrentDirGuard guard_;
    std::unique_ptr<TForm1> form_;
    int mark_ = 0;
};

// The log lines without the reason that follows each failure's fixed line ("Open fail!!: ",
// "Load fail!!: "...), for the cases that check which operations failed; a reason that is
// missing or empty is kept out as "<no reason>" so the comparison shows it.
QStringList withoutReasons(const QStringList& lines);

// Answers the next modal message boxes that appear: records their title, text, icon and
// buttons, then presses the given button. Use it around the action that opens a box.
class MessageBoxAnswerer {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageBoxAnswerer();
    const QList<Seen>& seen() const { return seen_; }
    void setAnswer(QMessageBox::StandardButton answer) { answer_ = answer; }

private:
    QMessageBox::StandardButton answer_;
    QList<Seen> seen_;
    QTimer timer_;
};

// A control of a window (a pointer or a fixture that points to one) by its design name; nullptr
// when there is none or it is not of the kind asked.
template <class Control, class Owner> Control* control(Owner&& owner, const char* name) {
    return owner->template findChild<Control*>(QLatin1String(name));
}

// Clicks a file list's entry by name with the mouse (left button), as a user would.
void clickEntry(QWidget* list, const QString& name);
void doubleClickEntry(QWidget* list, const QString& name);

} // namespace tarven::test
