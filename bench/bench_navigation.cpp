// SPDX-License-Identifier: GPL-3.0-or-later
// The mod's symbol index: indexing a generated mod of 600 files and 240k lines in both dialects
// beside the floor of reading the same bytes, a lookup once indexed, and go to definition and
// a keystroke on the real window (the latter while the index builds), each beside its floor.
#include "bench_main.h"
#include "generated_mod.h"
#include "session/session.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "navigation/mod_index.h"
#include "navigation/symbol_table.h"
#include "platform/controls/scintilla_edit.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The floor's work: every file's bytes read whole.
qint64 readAllFiles(const QStringList& paths) {
    qint64 bytes = 0;
    for (const QString& path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        bytes += data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    return bytes;
}

void BM_ReadModFloor(benchmark::State& state) {
    const QStringList paths = modFilePaths();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = readAllFiles(paths);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ReadModFloor)->Unit(benchmark::kMillisecond);

void BM_IndexMod(benchmark::State& state) {
    int symbols = 0;
    tarven::navigation::SymbolTable table;
    for (auto _ : state) {
        table = tarven::navigation::buildSymbolTable(mod().path());
        // The table a build replaces is freed on the worker, after the build: not part of it.
        state.PauseTiming();
        symbols = table.symbolCount();
        table = {};
        state.ResumeTiming();
    }
    state.counters["symbols"] = symbols;
}
BENCHMARK(BM_IndexMod)->Unit(benchmark::kMillisecond);

// The build against its floor within one run: the two take turns, so a machine that others
// load weighs on both alike (the two benchmarks above run seconds apart). The table a build
// replaces is freed between the turns (a rebuild in the program frees it on the worker after
// the new one is in): the next build may take up memory the allocator kept. With
// `freshMemory` every free page goes back to the system first, so each build touches fresh
// memory for all of its table, as the first build of a session does.
void indexToFloor(benchmark::State& state, bool freshMemory) {
    using Clock = std::chrono::steady_clock;
    const QStringList paths = modFilePaths();
    Clock::duration floor{};
    Clock::duration index{};
    tarven::navigation::SymbolTable table;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        readAllFiles(paths);
        const Clock::time_point read = Clock::now();
        table = tarven::navigation::buildSymbolTable(mod().path());
        const Clock::time_point built = Clock::now();
        floor += read - start;
        index += built - read;
        state.PauseTiming();
        table = {};
#if defined(__GLIBC__)
        if (freshMemory)
            malloc_trim(0);
#endif
        state.ResumeTiming();
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["floor_ms"] = ms(floor);
    state.counters["index_ms"] = ms(index);
    state.counters["ratio"] = ms(index) / ms(floor);
}

void BM_IndexToFloor(benchmark::State& state) {
    indexToFloor(state, false);
}
BENCHMARK(BM_IndexToFloor)->Unit(benchmark::kMillisecond);

#if defined(__GLIBC__)
void BM_IndexToFloorFreshMemory(benchmark::State& state) {
    indexToFloor(state, true);
}
BENCHMARK(BM_IndexToFloorFreshMemory)->Unit(benchmark::kMillisecond);
#endif

void BM_DefinitionLookup(benchmark::State& state) {
    const tarven::navigation::SymbolTable table =
        tarven::navigation::buildSymbolTable(mod().path());
    for (auto _ : state)
        benchmark::DoNotOptimize(table.definitionsOf(u"CFunc599_10"));
}
BENCHMARK(BM_DefinitionLookup)->Unit(benchmark::kMillisecond);

void BM_SymbolFilter(benchmark::State& state) {
    const tarven::navigation::SymbolTable table =
        tarven::navigation::buildSymbolTable(mod().path());
    for (auto _ : state)
        benchmark::DoNotOptimize(table.matching(u"func59", 200));
}
BENCHMARK(BM_SymbolFilter)->Unit(benchmark::kMillisecond);

// The scan alone, on bytes already read.
void BM_ScanOnly(benchmark::State& state) {
    QList<QByteArray> all;
    for (const QString& path : modFilePaths()) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        all << file.readAll();
    }
    for (auto _ : state)
        for (const QByteArray& b : all)
            benchmark::DoNotOptimize(tarven::navigation::scanSymbols(b));
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond);

// The window in the generated mod, its index built, the "&Edit" page shown. Never deleted: its
// worker is idle at the end.
TForm1& form() {
    static TForm1* window = [] {
        QDir::setCurrent(mod().path());
        auto* w = new TForm1;
        w->show();
        w->showManagerPage(TForm1::PageEdit);
        paintNow(*w);
        while (!w->modIndex()->isReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return w;
    }();
    return *window;
}

const QString sourceFile = QStringLiteral("0/file0.qc");
const QString targetFile = QStringLiteral("1/file1.qc");

// The editor on file0.qc, the caret on a name: one defined in the same file, or one of file1.qc
// (typed into the editor's copy, which stands in for the file).
void putCaretOn(TForm1& w, bool sameFile) {
    if (!w.session().editPath.endsWith(QStringLiteral("file0.qc")))
        w.switchEditorTo(mod().filePath(sourceFile), &w);
    if (!sameFile && !ui(w).qcedit->lineText(0).startsWith(QStringLiteral("CFunc1_3"))) {
        ui(w).qcedit->setSelStart(0);
        ui(w).qcedit->setSelText(QStringLiteral("CFunc1_3();\r\n"));
    }
    const int line = sameFile ? 300 : 0;
    const QString text = ui(w).qcedit->lineText(line);
    ui(w).qcedit->setSelStart(ui(w).qcedit->positionOfLine(line) + int(text.indexOf(u'F')) + 1);
}

// The floor: the normal switch to the file the definition is in.
void BM_SwitchFloor(benchmark::State& state) {
    TForm1& w = form();
    ui(w).auto_->setChecked(false);
    for (auto _ : state) {
        state.PauseTiming();
        w.switchEditorTo(mod().filePath(sourceFile), &w);
        paintNow(w);
        state.ResumeTiming();
        w.switchEditorTo(mod().filePath(targetFile), &w);
        paintNow(w);
    }
}
BENCHMARK(BM_SwitchFloor)->Unit(benchmark::kMillisecond);

void BM_GoToDefinition(benchmark::State& state) {
    TForm1& w = form();
    const bool sameFile = state.range(0) == 1;
    ui(w).auto_->setChecked(false);
    for (auto _ : state) {
        state.PauseTiming();
        putCaretOn(w, sameFile);
        paintNow(w);
        state.ResumeTiming();
        w.goToDefinition();
        paintNow(w);
    }
    state.SetLabel(sameFile ? "in the same file" : "in another file");
}
BENCHMARK(BM_GoToDefinition)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A key typed into the editor, the events it leaves handled, with the worker idle (the floor)
// and while the whole mod is being indexed again.
void typeOneKey(TForm1& w) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(ui(w).qcedit, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(ui(w).qcedit, &up);
    QCoreApplication::processEvents();
}

void BM_Keystroke(benchmark::State& state) {
    TForm1& w = form();
    const bool building = state.range(0) == 1;
    w.switchEditorTo(mod().filePath(sourceFile), &w);
    ui(w).qcedit->setSelStart(ui(w).qcedit->positionOfLine(200));
    paintNow(w);
    qint64 builds = 0;
    for (auto _ : state) {
        if (building && w.modIndex()->isReady()) {
            state.PauseTiming();
            w.modIndex()->setRoot(mod().path());
            ++builds;
            state.ResumeTiming();
        }
        typeOneKey(w);
    }
    while (!w.modIndex()->isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    state.SetLabel(building ? "while the index builds" : "worker idle");
    state.counters["builds"] = double(builds);
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Find in files over the mod, its index ready, from the search asked to the lines handed back
// to the window's thread; beside it ripgrep over the same files, the same letter-case-blind
// fixed text, one line a hit with its column, as a user would run it in a terminal.
const QString searched = QStringLiteral("self.origin");

void BM_FindInFiles(benchmark::State& state) {
    TForm1& w = form();
    qsizetype lines = 0;
    for (auto _ : state) {
        bool done = false;
        w.modIndex()->search(tarven::navigation::ModIndex::Search::Text, searched, {},
                             [&](const tarven::navigation::ModIndex::Found& found) {
                                 lines = found.entries.size();
                                 done = true;
                             });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindInFilesRipgrepFloor(benchmark::State& state) {
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty()) {
        state.SkipWithError("ripgrep (rg) is not installed");
        return;
    }
    form(); // the same mod, in the page cache as for the search
    qsizetype lines = 0;
    for (auto _ : state) {
        QProcess process;
        process.setWorkingDirectory(mod().path());
        // Without a terminal on its input ripgrep would search that input instead.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(rg, {QStringLiteral("--ignore-case"), QStringLiteral("--fixed-strings"),
                           QStringLiteral("--line-number"), QStringLiteral("--column"),
                           QStringLiteral("--no-heading"), QStringLiteral("--type-add"),
                           QStringLiteral("qc:*.{qc,qh}"), QStringLiteral("--type"),
                           QStringLiteral("qc"), searched, QStringLiteral(".")});
        process.waitForFinished(-1);
        lines = process.readAllStandardOutput().count('\n');
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_FindInFilesRipgrepFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TARVEN_BENCH_MAIN();
