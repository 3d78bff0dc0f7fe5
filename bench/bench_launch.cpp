// SPDX-License-Identifier: GPL-3.0-or-later
// What a launch click costs the window: the handler writes its script and hands it to the shell,
// then returns; the programs run detached. Beside it, its two floors: starting one detached
// process, and replacing a small file.
#include "bench_main.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "launch/script_lines.h"
#include "platform/controls/edit_box.h"
#include "platform/text/text_file.h"

#include <QProcess>
#include <QPushButton>

namespace {

// The desktop's programs replaced by /bin/true, so a run opens no window and ends at once.
struct QuietDesktop {
    QuietDesktop() {
        for (const char* name : {"TARVEN_EDITOR", "TARVEN_OPENER", "TARVEN_TERMINAL"})
            qputenv(name, "/bin/true");
    }
};

void BM_StartDetachedFloor(benchmark::State& state) {
    for (auto _ : state) {
        QProcess process;
        process.setProgram(QStringLiteral("/bin/true"));
        process.setStandardInputFile(QProcess::nullDevice());
        benchmark::DoNotOptimize(process.startDetached());
    }
}
BENCHMARK(BM_StartDetachedFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void BM_ReplaceSmallFileFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goquake.bat"));
    const QByteArray bytes("d:\r\ncd d:\\quake\r\ntq145 -game tundra \r\n");
    for (auto _ : state)
        tarven::text::replaceFile(path, bytes);
}
BENCHMARK(BM_ReplaceSmallFileFloor)->Unit(benchmark::kMillisecond)->Iterations(300);

template <bool Hidden> void BM_LaunchClick(benchmark::State& state) {
    QuietDesktop quiet;
    QTemporaryDir dir;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        TForm1 form;
        form.findChild<tarven::EditBox*>(QStringLiteral("namequake"))
            ->setText(QStringLiteral("true"));
        form.findChild<tarven::EditBox*>(QStringLiteral("quakepath"))->setText(QStringLiteral("."));
        for (auto _ : state) {
            if (Hidden)
                form.Button6Click(ui(form).qccarranca); // qcc.bat, no console window
            else
                form.goClick(ui(form).Button7); // goquake.bat, in a terminal
        }
    }
    QDir::setCurrent(saved);
}
void BM_QccClick(benchmark::State& state) {
    BM_LaunchClick<true>(state);
}
void BM_GoClick(benchmark::State& state) {
    BM_LaunchClick<false>(state);
}
BENCHMARK(BM_QccClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(BM_GoClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

} // namespace

TARVEN_BENCH_MAIN()
