#pragma once
// Common start of every benchmark: an offscreen QApplication around Google Benchmark's main.
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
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

// The floor of the editor's figures: a plain QPlainTextEdit (no wrap, the editor's size) taking
// the text with setPlainText until the window has painted what that made dirty.
inline void setPlainTextFloor(benchmark::State& state, const QString& text) {
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(758, 470);
    edit.show();
    for (auto _ : state) {
        edit.setPlainText(text);
        QApplication::processEvents();
    }
}
