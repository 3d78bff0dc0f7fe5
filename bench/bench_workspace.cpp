// SPDX-License-Identifier: GPL-3.0-or-later
// The Man page with large files: a click in the All list that loads a file into the memo, and
// "Save Man -->" writing it back, beside their floors in the same run (reading the file alone,
// a plain QPlainTextEdit taking the same text, writing the same text through the layer).
#include "bench_main.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/memo.h"
#include "platform/text/text_file.h"
#include "support/window_controls.h"
#include "workspace/memo_files.h"
#include "workspace/recovery.h"

#include <QFile>
#include <QPushButton>
#include <QTextDocument>

namespace {

// Filled on the first call and kept for the whole process, so the benchmarks share the same files;
// the directory is removed when the static is destroyed at exit.
QTemporaryDir& modDirectory() {
    static QTemporaryDir dir;
    static bool filled = false;
    if (!filled) {
        filled = true;
        // 61 bytes with the line end, so the integer division below gives 17189 whole lines
        // (1048529 bytes) for 1 MB, and no line is cut short.
        const QByteArray line =
            QByteArray("    self.nextthink = time + 0.1; // think again soon ") +
            QByteArray(6, 'x') + "\r\n";
        for (int mb : {1, 20}) {
            QFile file(dir.filePath(QStringLiteral("notes%1.txt").arg(mb)));
            file.open(QIODevice::WriteOnly);
            file.write(line.repeated(mb * 1024 * 1024 / line.size()));
        }
    }
    return dir;
}

// The benchmark's argument is the size in MB and also part of the name: 20 gives notes20.txt. An
// argument given to BENCHMARK needs its size in modDirectory()'s list too.
QString fileFor(const benchmark::State& state) {
    return modDirectory().filePath(QStringLiteral("notes%1.txt").arg(state.range(0)));
}

// One window serves the list and save benchmarks, so what one leaves in it is there for the next.
// It is held by pointer and not deleted, as a static object would be destroyed only after main has
// returned. The working directory stays changed from the first call on.
TForm1& form() {
    static TForm1* window = [] {
        QDir::setCurrent(modDirectory().path());
        auto* w = new TForm1;
        w->show();
        paintNow(*w);
        return w;
    }();
    return *window;
}

void selectInAllList(TForm1& window, const QString& name) {
    const QList<QListWidgetItem*> items = ui(window).listado->findItems(name, Qt::MatchExactly);
    ui(window).listado->setCurrentItem(items.first());
}

void BM_ReadFileFloor(benchmark::State& state) {
    const QString path = fileFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(tarven::text::readTextFile(path));
}
BENCHMARK(BM_ReadFileFloor)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ReadMemoFile(benchmark::State& state) {
    const QString path = fileFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(tarven::workspace::readMemoFile(path));
}
BENCHMARK(BM_ReadMemoFile)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// The text is read before the loop, so the clock covers only setPlainText and the paint. From the
// second round on, that includes dropping the text of the round before.
void BM_PlainEditTakesTextFloor(benchmark::State& state) {
    const QString text = tarven::text::readTextFile(fileFor(state));
    tarven::Memo memo;
    memo.resize(620, 500);
    memo.show();
    for (auto _ : state) {
        memo.setPlainText(text);
        paintNow(memo);
    }
}
BENCHMARK(BM_PlainEditTakesTextFloor)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_AllListClickLoadsFile(benchmark::State& state) {
    TForm1& window = form();
    selectInAllList(window, QStringLiteral("notes%1.txt").arg(state.range(0)));
    for (auto _ : state) {
        emit ui(window).listado->clicked();
        paintNow(window);
    }
}
BENCHMARK(BM_AllListClickLoadsFile)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_WriteFileFloor(benchmark::State& state) {
    const QString text = tarven::text::readTextFile(fileFor(state));
    // A name of its own keeps the notes files unchanged for the other benchmarks; both sizes
    // overwrite it.
    const QString path = modDirectory().filePath(QStringLiteral("copy.txt"));
    for (auto _ : state)
        tarven::text::writeTextFile(path, text);
}
BENCHMARK(BM_WriteFileFloor)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_SaveManWritesFile(benchmark::State& state) {
    TForm1& window = form();
    selectInAllList(window, QStringLiteral("notes%1.txt").arg(state.range(0)));
    emit ui(window).listado->clicked();
    for (auto _ : state)
        ui(window).salvaman->click();
}
BENCHMARK(BM_SaveManWritesFile)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// A recovery pass with 3.4 MB of unsaved text in the Man memo: what the window's thread spends
// on it now (taking the text; the copy is written on the recovery pool, waited for outside the
// timing), beside the whole write of that copy on the calling thread, which each pass cost the
// window before.
const QString& recoveredText() {
    static const QString text =
        QStringLiteral("    self.nextthink = time + 0.1; // think again soon xxxxxx\n")
            .repeated(3400 * 1024 / 60);
    return text;
}

void BM_RecoveryPassOnTheWindowsThread(benchmark::State& state) {
    TForm1& window = form();
    tarven::Memo* memo = ui(window).test;
    memo->setPlainText(recoveredText());
    memo->document()->setModified(true);
    for (auto _ : state) {
        window.keepRecoveryCopies();
        state.PauseTiming();
        window.recoveryKeeper().pool().waitForDone();
        state.ResumeTiming();
    }
    memo->clear();
    window.keepRecoveryCopies();
    window.recoveryKeeper().pool().waitForDone();
}
BENCHMARK(BM_RecoveryPassOnTheWindowsThread)->Unit(benchmark::kMillisecond);

void BM_RecoveryCopyWrittenWhole(benchmark::State& state) {
    tarven::workspace::RecoverySession session;
    for (auto _ : state)
        session.keep(tarven::workspace::RecoveryKind::ManMemo, {}, modDirectory().path(),
                     recoveredText());
}
BENCHMARK(BM_RecoveryCopyWrittenWhole)->Unit(benchmark::kMillisecond);

} // namespace

TARVEN_BENCH_MAIN();
