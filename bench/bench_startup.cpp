// Start-up: constructing and showing the main window in a directory of 500 files until its
// first paint, beside the floor of an empty QMainWindow in the same run.
#include "bench_main.h"

#include "app/tform1.h"

#include <QFile>
#include <QMainWindow>

namespace {

QTemporaryDir& modDirectory() {
    static QTemporaryDir dir;
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (int i = 0; i < 500; ++i) {
            const char* ext = i % 3 == 0 ? "qc" : (i % 3 == 1 ? "txt" : "snip");
            QFile file(dir.filePath(QStringLiteral("file%1.%2").arg(i).arg(QLatin1String(ext))));
            file.open(QIODevice::WriteOnly);
            file.write("// some text\r\n");
        }
    }
    return dir;
}

void BM_EmptyWindowFloor(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.resize(887, 556);
        window.show();
        paintNow(window);
    }
}
BENCHMARK(BM_EmptyWindowFloor)->Unit(benchmark::kMillisecond);

void BM_StartupIn500Files(benchmark::State& state) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(modDirectory().path());
    for (auto _ : state) {
        TForm1 window;
        window.show();
        paintNow(window);
    }
    QDir::setCurrent(before);
}
BENCHMARK(BM_StartupIn500Files)->Unit(benchmark::kMillisecond);

} // namespace

TARVEN_BENCH_MAIN()
