#pragma once
// Common start of every benchmark: an offscreen QApplication around Google Benchmark's main.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>

#define TARVEN_BENCH_MAIN()                                                                        \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        QApplication::setApplicationName(QStringLiteral(":: Tarven ::"));                          \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

// Paints a widget now, as the window system would for its first frame.
inline void paintNow(QWidget& widget) {
    widget.repaint();
    QApplication::processEvents();
}
