// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Common start of every benchmark: an offscreen QApplication around Google Benchmark's main.
#include "platform/allocator.h"
#include "platform/application.h"
#include <QApplication>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>

// What a benchmark process stands for: the window's process, or the language server's (which
// the program does not give the window's allocator settings).
enum class BenchProcess { Window, LanguageServer };

// Every benchmark process, its child modes too: the program's allocator settings for that
// process (so that what is measured is what the program does), offscreen, and settings kept in
// a directory of
// this run, so that a run never reads or writes the developer's own remembered fields. The
// directory is made once, by the first process of the run, and removed when it ends; its child
// processes inherit it (a child that ends with _Exit removes nothing, and thousands of children
// each leaving a directory in the temporary directory slowed every look for safety copies there).
inline void benchEnvironment(BenchProcess process = BenchProcess::Window) {
    if (process == BenchProcess::Window)
        tarven::platform::tuneAllocator();
    static const char* const inherited = "TARVEN_BENCH_SETTINGS";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet(inherited)) {
        qputenv("XDG_CONFIG_HOME", qgetenv(inherited));
        return;
    }
    static QTemporaryDir settings(QDir::temp().filePath(QStringLiteral("tarven-bench-XXXXXX")));
    qputenv(inherited, QFile::encodeName(settings.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
}

// An application named as the program names itself, around Google Benchmark's main. What the
// benchmarks keep of the window goes in beforeExit, while the application still stands.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {},
                         BenchProcess process = BenchProcess::Window) {
    benchEnvironment(process);
    QApplication app(argc, argv);
    tarven::setApplicationNames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

#define TARVEN_BENCH_MAIN()                                                                        \
    int main(int argc, char** argv) {                                                              \
        return runBenchmarks(argc, argv);                                                          \
    }

// Paints a widget now, as the window system would for its first frame.
inline void paintNow(QWidget& widget) {
    widget.repaint();
    QApplication::processEvents();
}

// The control of the editor's floors: a plain QPlainTextEdit, no wrap, the editor's size, shown.
struct FloorEdit {
    QPlainTextEdit edit;
    FloorEdit() {
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(758, 470);
        edit.show();
    }
    // The floor's work: the text taken with setPlainText until the window has painted what
    // that made dirty.
    void take(const QString& text) {
        edit.setPlainText(text);
        QApplication::processEvents();
    }
};

inline void setPlainTextFloor(benchmark::State& state, const QString& text) {
    FloorEdit floor;
    for (auto _ : state)
        floor.take(text);
}
