// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, as the user meets it: from launching the program until the main window's first
// paint, in a directory of 500 files, beside two floors measured in the same run as whole
// processes (the bench starts itself in a child mode): a plain Qt program that paints the same
// first frame (plain_first_frame.h), and one that shows an empty QMainWindow. The in-process
// cost of constructing and showing each window is measured too.
#include "bench_main.h"
#include "plain_first_frame.h"

#include "app/tform1.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

QString& executable() {
    static QString path;
    return path;
}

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

// At the end of a window's first paint (the queued call runs once the whole frame is painted
// and flushed), tells the parent on standard output, with the processor time the process has
// used (all its threads), and ends the process there: the parent's clock stops when it reads
// that line, and a count of instructions (callgrind) of a child ends at the same point, so the
// teardown at exit is part of neither.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fprintf(stdout, "painted %.6f\n",
                                 static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

template <class Window> int runChild(int argc, char** argv) {
    benchEnvironment();
    QApplication app(argc, argv);
    tarven::setApplicationNames();
    // As the program's main does.
    tarven::installFontSubstitutions();
    Window window;
    FirstPaint paint(&window);
    window.show();
    return QApplication::exec();
}

struct ChildStart {
    double seconds = -1;  // from starting the child until it reports its first paint
    double processor = 0; // the processor seconds it had used by then
};

// A child's start; negative seconds when it never reports its first paint.
ChildStart childStart(const char* mode) {
    QProcess child;
    child.setWorkingDirectory(modDirectory().path());
    QElapsedTimer clock;
    clock.start();
    child.start(executable(), {QString::fromLatin1(mode)});
    const bool painted = child.waitForReadyRead(30000);
    ChildStart start;
    start.seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    if (!painted || !child.waitForFinished(30000) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> said = child.readLine().trimmed().split(' ');
    start.processor = said.value(1).toDouble();
    return start;
}

void runProcess(benchmark::State& state, const char* mode) {
    for (auto _ : state) {
        const double seconds = childStart(mode).seconds;
        state.SetIterationTime(std::max(seconds, 0.0));
        if (seconds < 0)
            state.SkipWithError("child did not reach its first paint");
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ProcessEmptyWindowFloor(benchmark::State& state) {
    runProcess(state, "--child-empty");
}
BENCHMARK(BM_ProcessEmptyWindowFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_ProcessPlainFirstFrameFloor(benchmark::State& state) {
    runProcess(state, "--child-plain");
}
BENCHMARK(BM_ProcessPlainFirstFrameFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);

void BM_ProcessStartupIn500Files(benchmark::State& state) {
    runProcess(state, "--child-form");
}
BENCHMARK(BM_ProcessStartupIn500Files)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// The program and the plain one taking turns, so a machine that others load weighs on both
// alike (the benchmarks above run seconds apart); medians, since a busy machine gives a few
// very slow starts. The processor time used to the first paint is given beside the wall time:
// it does not count the waits for a core that a loaded machine adds to both.
void BM_ProcessStartupToPlain(benchmark::State& state) {
    std::vector<double> plain;
    std::vector<double> form;
    std::vector<double> plainCpu;
    std::vector<double> formCpu;
    for (auto _ : state) {
        const ChildStart floor = childStart("--child-plain");
        const ChildStart program = childStart("--child-form");
        state.SetIterationTime(std::max(floor.seconds, 0.0) + std::max(program.seconds, 0.0));
        if (floor.seconds < 0 || program.seconds < 0) {
            state.SkipWithError("child did not reach its first paint");
            return;
        }
        plain.push_back(floor.seconds * 1e3);
        form.push_back(program.seconds * 1e3);
        plainCpu.push_back(floor.processor * 1e3);
        formCpu.push_back(program.processor * 1e3);
    }
    state.counters["plain_ms"] = median(plain);
    state.counters["form_ms"] = median(form);
    state.counters["ratio"] = median(form) / median(plain);
    state.counters["plain_cpu_ms"] = median(plainCpu);
    state.counters["form_cpu_ms"] = median(formCpu);
    state.counters["cpu_ratio"] = median(formCpu) / median(plainCpu);
}
BENCHMARK(BM_ProcessStartupToPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4);

void BM_InProcessEmptyWindow(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.resize(887, 556);
        window.show();
        paintNow(window);
    }
}
BENCHMARK(BM_InProcessEmptyWindow)->Unit(benchmark::kMillisecond);

void BM_InProcessPlainFirstFrame(benchmark::State& state) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(modDirectory().path());
    for (auto _ : state) {
        PlainFirstFrame window;
        window.show();
        paintNow(window);
    }
    QDir::setCurrent(before);
}
BENCHMARK(BM_InProcessPlainFirstFrame)->Unit(benchmark::kMillisecond);

void BM_InProcessFormIn500Files(benchmark::State& state) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(modDirectory().path());
    for (auto _ : state) {
        TForm1 window;
        window.show();
        paintNow(window);
    }
    QDir::setCurrent(before);
}
BENCHMARK(BM_InProcessFormIn500Files)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child-empty") == 0)
        return runChild<QMainWindow>(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-plain") == 0)
        return runChild<PlainFirstFrame>(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-form") == 0)
        return runChild<TForm1>(argc, argv);
    benchEnvironment();
    QApplication app(argc, argv);
    executable() = QCoreApplication::applicationFilePath();
    modDirectory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
