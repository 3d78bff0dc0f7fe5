// SPDX-License-Identifier: GPL-3.0-or-later
// Following a compile costs the window nothing a user can feel: a keystroke in the editor while
// fteqcc compiles a mod of the size of id's v1.01 gamecode (17 files, about 14,000 lines),
// beside the same keystroke with no compile running, in the same run. Also the one-off cost at
// the compile's end: reading a report of 500 messages and filling the Results page.
#include "bench_main.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "compile/diagnostics.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/result_entry.h"
#include "session/session.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

namespace {

constexpr int modFiles = 17;
constexpr int linesPerFile = 840;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("bench: cannot write %s", qPrintable(path));
    file.write(bytes);
}

// QuakeC that fteqcc compiles whole: each file a run of functions of 30 lines over globals and
// fields, about 470 in all, as gamecode is (fteqcc takes about 0.45 s for it here).
void writeMod(const QString& dir) {
    QByteArray list = "progs.dat\r\n\r\ndefs.qc\r\n";
    writeFile(dir + "/defs.qc", "entity self;\r\nfloat time;\r\n.float health;\r\n.vector "
                                "origin;\r\nvoid(string s) dprint = #25;\r\n");
    for (int f = 0; f < modFiles; ++f) {
        const QByteArray name = "part" + QByteArray::number(f) + ".qc";
        list += name + "\r\n";
        QByteArray text = "// generated gamecode, file " + QByteArray::number(f) + "\r\n";
        int line = 1;
        for (int fn = 0; line < linesPerFile; ++fn) {
            const QByteArray id = QByteArray::number(f) + "_" + QByteArray::number(fn);
            text += "float(float a, float b) calc" + id + " =\r\n{\r\n\tlocal float c;\r\n";
            for (int k = 0; k < 8; ++k) {
                const QByteArray n = QByteArray::number(k);
                text +=
                    "\tc = a * b + time + " + n + ";\r\n\tif (c > " + n + ")\r\n\t\tc = c - a;\r\n";
            }
            text += "\tself.health = self.health + c;\r\n\treturn c;\r\n};\r\n";
            line += 30;
        }
        writeFile(dir + "/" + QString::fromLatin1(name), text);
    }
    writeFile(dir + "/progs.src", list);
}

struct CompilingWindow {
    QTemporaryDir dir;
    QString before = QDir::currentPath();
    std::unique_ptr<TForm1> form;
    QString fteqcc = QStandardPaths::findExecutable(QStringLiteral("fteqcc"));
    int compiles = 0;

    CompilingWindow() {
        writeMod(dir.path());
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>();
        form->show();
        paintNow(*form);
        ui(form).auto_->setChecked(false); // the keystrokes are not what is compiled
        form->findChild<tarven::EditBox*>(QStringLiteral("nameqcc"))->setText(fteqcc);
        form->switchEditorTo(dir.filePath(QStringLiteral("part3.qc")), nullptr);
        QObject::connect(&form->session().follower(), &tarven::compile::CompileFollower::finished,
                         form.get(), [this] {
                             ++compiles;
                             form->showManagerPage(TForm1::PageEdit);
                             ui(form).qcedit->setFocus();
                         });
        ui(form).qcedit->setFocus();
        // In a comment: the typing never makes the compile stop early.
        ui(form).qcedit->setSelStart(10);
        paintNow(*form);
    }
    ~CompilingWindow() {
        form.reset();
        QDir::setCurrent(before);
    }
    void keystroke() {
        tarven::ScintillaEdit& edit = *ui(form).qcedit;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
        QApplication::processEvents();
    }
};

void keystrokes(benchmark::State& state, bool compiling) {
    CompilingWindow window;
    if (compiling && window.fteqcc.isEmpty()) {
        state.SkipWithError("fteqcc is not installed (scripts/install-deps installs it)");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        if (compiling && !window.form->session().follower().running())
            window.form->qccPageClick(nullptr); // not timed: the click itself
        QElapsedTimer timer;
        timer.start();
        window.keystroke();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p99_us"] = times[times.size() * 99 / 100] * 1e6;
        state.counters["max_us"] = times.back() * 1e6;
    }
    state.counters["compiles"] = window.compiles;
}

// Floor: the same keystroke with no compile running.
void BM_KeystrokeIdle(benchmark::State& state) {
    keystrokes(state, false);
}
BENCHMARK(BM_KeystrokeIdle)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeDuringCompile(benchmark::State& state) {
    keystrokes(state, true);
}
BENCHMARK(BM_KeystrokeDuringCompile)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// The compile's end: a report of 500 messages read, its files found, the page filled.
void BM_ReportShown(benchmark::State& state) {
    CompilingWindow window;
    QByteArray report = "Source file: progs.src\ncompiling defs.qc\n";
    for (int i = 0; i < 500; ++i)
        report += "part" + QByteArray::number(i % modFiles) + ".qc:" + QByteArray::number(i + 1) +
                  ": warning: Unreferenced local variable x" + QByteArray::number(i) + "\n";
    const QString text = QString::fromLatin1(report);
    const tarven::compile::SourceLocator locator(window.dir.path(),
                                                 tarven::compile::ProjectList{"progs.dat", {}});
    for (auto _ : state) {
        tarven::compile::CompileReport shown;
        for (tarven::compile::Diagnostic d : tarven::compile::parseReport(text)) {
            d.file = locator.locate(d.file);
            shown.messages << d;
        }
        shown.summary = QStringLiteral("compiled: progs.dat written, 500 warnings");
        window.form->compileFinished(shown);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReportShown)->Unit(benchmark::kMillisecond);

// The click that starts a compile, as the window's thread spends it, with a progs.src of a
// million lines (a list that names a million files) beside the same click with a list of 18. The
// list is read, and the files a report names looked up, on the follower's worker; before, both
// ran here at the start and at the end of a compile. The compiler is "true": only the following
// is measured.
void clickWithList(benchmark::State& state, int lines) {
    CompilingWindow window;
    QByteArray list = "progs.dat\r\n";
    for (int i = 0; i < lines; ++i)
        list += "src/f" + QByteArray::number(i) + ".qc\r\n";
    writeFile(window.dir.filePath(QStringLiteral("progs.src")), list);
    window.form->findChild<tarven::EditBox*>(QStringLiteral("nameqcc"))
        ->setText(QStringLiteral("true"));
    tarven::compile::CompileFollower* follower = &window.form->session().follower();
    for (auto _ : state) {
        QElapsedTimer click;
        click.start();
        window.form->qccPageClick(nullptr);
        state.SetIterationTime(double(click.nsecsElapsed()) / 1e9);
        QEventLoop loop;
        QObject::connect(follower, &tarven::compile::CompileFollower::finished, &loop,
                         &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec();
    }
}

// Floor: a list of 18 lines.
void BM_CompileClickShortList(benchmark::State& state) {
    clickWithList(state, 18);
}
BENCHMARK(BM_CompileClickShortList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CompileClickMillionLineList(benchmark::State& state) {
    clickWithList(state, 1000000);
}
BENCHMARK(BM_CompileClickMillionLineList)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

TARVEN_BENCH_MAIN()
