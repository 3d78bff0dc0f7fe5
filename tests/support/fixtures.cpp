// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fixtures.h"

#include "app/tform1.h"
#include "platform/controls/memo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <cstring>

namespace tarven::test {

namespace {

// A process that has ended, or whose entries may not be read, yields an empty link or a failed
// open and so counts as not using the directory.
bool processUses(const QString& pid, const QString& directory, ProcessUse use) {
    if (use == ProcessUse::WorksIn) {
        const QString cwd = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
        // The added slash keeps siblings out: for /tmp/a, a process in /tmp/a/sub counts and one
        // in /tmp/ab does not.
        return cwd == directory || cwd.startsWith(directory + u'/');
    }
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    return environment.open(QIODevice::ReadOnly) &&
           environment.readAll().contains(QFile::encodeName(directory));
}

// The test process is left out because it may itself work in the directory, which would keep the
// wait going until its timeout.
bool anyProcessUses(const QString& directory, ProcessUse use) {
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        // /proc also holds directories that are no processes, such as /proc/sys; only names that
        // parse as a number are looked at.
        bool numeric = false;
        pid.toInt(&numeric);
        if (numeric && pid != self && processUses(pid, directory, use))
            return true;
    }
    return false;
}

} // namespace

void waitForProcesses(const QString& directory, ProcessUse use, int timeoutMs) {
    // The links under /proc are resolved paths, so the directory must be resolved too, or one
    // reached through a symbolic link would not match. A directory that does not exist resolves to
    // an empty path, and there is nothing to wait for.
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo::exists(QStringLiteral("/proc/self/cwd")))
        return;
    if (!QTest::qWaitFor([&] { return !anyProcessUses(canonical, use); }, timeoutMs))
        qWarning("fixture: processes still use %s", qPrintable(canonical));
}

QString systemText(int error) {
#ifdef Q_OS_WIN
    Q_UNUSED(error);
    return {};
#else
    return QString::fromLocal8Bit(std::strerror(error));
#endif
}

// The file is opened afresh on each poll, since it may not exist yet, and each read replaces the
// bytes of the one before.
QByteArray waitForLines(const QString& path, int timeoutMs) {
    QByteArray bytes;
    const bool whole = QTest::qWaitFor(
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            bytes = file.readAll();
            return bytes.endsWith("\r\n");
        },
        timeoutMs);
    // A partial text read before the timeout is dropped, so the caller gets complete lines or
    // nothing.
    return whole ? bytes : QByteArray();
}

QString builtProgram(const QString& path) {
#ifdef Q_OS_WIN
    // With the test program in C:/build/tests, the path /build/tool becomes C:/build/tool.
    if (path.startsWith(u'/'))
        return QCoreApplication::applicationDirPath().left(2) + path;
#endif
    return path;
}

ModDir::ModDir() {
    dir_.setAutoRemove(true);
}

ModDir::~ModDir() {
    // This body runs before the member dir_ is destroyed, and it is that member which removes the
    // directory.
    waitForProcesses(dir_.path(), ProcessUse::WorksIn);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, not only a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("fixture: cannot write %s", qPrintable(path));
}

QString ModDir::write(const QString& name, const QByteArray& bytes) const {
    const QString full = dir_.filePath(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("fixture: cannot write %s", qPrintable(full));
    file.write(bytes);
    return QDir::toNativeSeparators(full);
}

QByteArray ModDir::read(const QString& name) const {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ModDir::exists(const QString& name) const {
    return QFileInfo::exists(dir_.filePath(name));
}

// guard_ has saved the previous directory by the time this body changes it. It is declared before
// form_, so it is destroyed after the window and the directory is restored last.
FormFixture::FormFixture(const QString& directory) {
    QDir::setCurrent(directory);
    form_ = std::make_unique<TForm1>();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    if (!QTest::qWaitForWindowExposed(form_.get()))
        qWarning("fixture: window not exposed");
    // Must equal the number of lines the window logs at start; newLogLines() skips that many.
    mark_ = 4;
}

// Defined here because deleting the form needs the complete TForm1, which the header only
// declares.
FormFixture::~FormFixture() = default;

QStringList FormFixture::logLines() const {
    QStringList lines;
    for (QTextBlock b = control<Memo>(form_, "log")->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

QStringList FormFixture::newLogLines() const {
    // If the log has become shorter than the mark, mid() returns an empty list.
    return logLines().mid(mark_);
}

void FormFixture::markLog() {
    mark_ = static_cast<int>(logLines().size());
}

QStringList withoutReasons(const QStringList& lines) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out << lines.at(i);
        if (!lines.at(i).endsWith(QLatin1String("fail!!: ")))
            continue;
        if (i + 1 < lines.size() && !lines.at(i + 1).isEmpty() &&
            !lines.at(i + 1).endsWith(QLatin1String("fail!!: ")))
            ++i;
        else
            out << QStringLiteral("<no reason>");
    }
    return out;
}

// A modal box blocks the test inside its own event loop, but timers still fire there, so polling
// every 10 ms finds the box and closes it.
MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : answer_(answer) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Recorded before the answer, as pressing a button closes the box.
        seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
        // A box without the wanted button is rejected instead, so that the test does not hang on
        // it.
        if (QAbstractButton* button = box->button(answer_))
            button->click();
        else
            box->reject();
    });
    timer_.start();
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    timer_.stop();
}

namespace {
// The point is in the viewport's coordinates, so clicks on it must go to the viewport and not to
// the list. With duplicate names the first entry is taken.
QPoint centreOf(QListWidget* view, const QString& name) {
    const QList<QListWidgetItem*> items = view->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        qFatal("fixture: no entry %s", qPrintable(name));
    return view->visualItemRect(items.first()).center();
}
} // namespace

void clickEntry(QWidget* list, const QString& name) {
    auto* view = qobject_cast<QListWidget*>(list);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, name));
}

void doubleClickEntry(QWidget* list, const QString& name) {
    auto* view = qobject_cast<QListWidget*>(list);
    const QPoint at = centreOf(view, name);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace tarven::test
