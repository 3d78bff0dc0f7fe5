// SPDX-License-Identifier: GPL-3.0-or-later
// The switch of files as the user makes it: a real double click on an entry of the QC list
// (press, release, press, double click, release: the click and change previews, the second
// press, then the switch) until the window has painted, beside the floor of a plain
// QPlainTextEdit taking the same text with setPlainText and painting. Files of generated QuakeC
// (1k, 10k, 100k lines) and one of real-looking QuakeC of 274 KB. The memory the window holds
// after switching to a 100k-line file is measured in a child process.
#include "bench_main.h"
#include "support/window_controls.h"

#include "../tests/support/generated_quakec.h"
#include "../tests/support/real_looking_quakec.h"
#include "app/tform1.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/notebook.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <unistd.h>

namespace {

// Out of line, so that a profiler can collect the paint after a switch on its own.
[[gnu::noinline]] void paintDirty() {
    QApplication::processEvents();
}

constexpr int realLooking = 0; // the argument that stands for the 274 KB real-looking file

const QString& quakeC(int lines) {
    static std::map<int, QString> texts;
    auto it = texts.find(lines);
    if (it == texts.end()) {
        it = texts
                 .emplace(lines, lines == realLooking ? tarven::test::realLookingQuakeC(274 * 1024)
                                                      : tarven::test::generatedQuakeC(lines))
                 .first;
    }
    return it->second;
}

// The main window in a mod directory holding two files of the same text, so that every
// iteration switches to the other one as a user moving between two files does.
struct Window {
    QTemporaryDir dir;
    QString before = QDir::currentPath();
    std::unique_ptr<TForm1> form;
    bool onFirst = false;

    explicit Window(const QString& text) {
        tarven::text::writeTextFile(dir.filePath(QStringLiteral("a.qc")), text);
        tarven::text::writeTextFile(dir.filePath(QStringLiteral("b.qc")), text);
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("bench: window not exposed");
        paintNow(*form);
    }
    ~Window() {
        form.reset();
        QDir::setCurrent(before);
    }

    QPoint entry(const QString& name) const {
        const auto items = ui(form).qclista->findItems(name, Qt::MatchExactly);
        return ui(form).qclista->visualItemRect(items.first()).center();
    }
    QWidget* list() const { return ui(form).qclista->viewport(); }
    QString next() {
        onFirst = !onFirst;
        return onFirst ? QStringLiteral("a.qc") : QStringLiteral("b.qc");
    }
};

// The events of a double click as the window system delivers them.
void firstClick(Window& window, QPoint at) {
    QTest::mousePress(window.list(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window.list(), Qt::LeftButton, {}, at);
    QTest::mousePress(window.list(), Qt::LeftButton, {}, at);
}
void secondClick(Window& window, QPoint at) {
    QTest::mouseDClick(window.list(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window.list(), Qt::LeftButton, {}, at);
}

void BM_SetPlainTextFloor(benchmark::State& state) {
    setPlainTextFloor(state, quakeC(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SetPlainTextFloor)
    ->MinTime(2)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(realLooking)
    ->Unit(benchmark::kMillisecond);

// What the window's event loop does after the paint and processEvents() alone does not: delete
// the objects given to deleteLater (the document the editor held before the switch). Out of
// the clock: the user sees the new file before it.
void deleteLeftovers(benchmark::State& state) {
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
}

// A whole switch to the other file, untimed: painted, and what it let go deleted.
void switchUntimed(Window& window) {
    const QPoint at = window.entry(window.next());
    firstClick(window, at);
    secondClick(window, at);
    paintDirty();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One switch to each file before the clock: the first shows of the pages and the first
// documents made are no part of a switch the user makes in a running window.
void warmUp(Window& window) {
    switchUntimed(window);
    switchUntimed(window);
}

void BM_SwitchByDoubleClick(benchmark::State& state) {
    Window window(quakeC(static_cast<int>(state.range(0))));
    warmUp(window);
    for (auto _ : state) {
        const QPoint at = window.entry(window.next());
        firstClick(window, at);
        secondClick(window, at);
        paintDirty();
        deleteLeftovers(state);
    }
}
BENCHMARK(BM_SwitchByDoubleClick)
    ->MinTime(2)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(realLooking)
    ->Unit(benchmark::kMillisecond);

// The double-click event alone (and its release and paint): what the user waits for after the
// second press.
void BM_DoubleClickEvent(benchmark::State& state) {
    Window window(quakeC(static_cast<int>(state.range(0))));
    warmUp(window);
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint at = window.entry(window.next());
        firstClick(window, at);
        paintDirty();
        state.ResumeTiming();
        secondClick(window, at);
        paintDirty();
        deleteLeftovers(state);
    }
}
BENCHMARK(BM_DoubleClickEvent)
    ->MinTime(2)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(realLooking)
    ->Unit(benchmark::kMillisecond);

// The whole switch against its floor within one run: the two take turns, so a machine that
// others load weighs on both alike (the benchmarks above run seconds apart, and their ratio
// moves with the load between them).
void BM_SwitchToFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QString& text = quakeC(static_cast<int>(state.range(0)));
    Window window(text);
    warmUp(window);
    FloorEdit edit;
    QApplication::setActiveWindow(window.form.get());
    paintDirty();
    Clock::duration floor{};
    Clock::duration whole{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        edit.take(text);
        const Clock::time_point floored = Clock::now();
        const QPoint at = window.entry(window.next());
        firstClick(window, at);
        secondClick(window, at);
        paintDirty();
        const Clock::time_point switched = Clock::now();
        floor += floored - start;
        whole += switched - floored;
        deleteLeftovers(state);
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["floor_ms"] = ms(floor);
    state.counters["switch_ms"] = ms(whole);
    state.counters["ratio"] = ms(whole) / ms(floor);
}
BENCHMARK(BM_SwitchToFloor)
    ->MinTime(4)
    ->Arg(100000)
    ->Arg(realLooking)
    ->Unit(benchmark::kMillisecond);

// The click that previews a file ("&See", painted) against reading the same file and decoding
// it (QFile::readAll and QString::fromLatin1), in turns within one run. Each click goes to the
// other file, as a user looking through two files does.
void BM_PreviewClickToReadFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QString& text = quakeC(static_cast<int>(state.range(0)));
    Window window(text);
    warmUp(window);
    Clock::duration floor{};
    Clock::duration click{};
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString name = window.next();
        const Clock::time_point start = Clock::now();
        {
            QFile file(window.dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read the file");
                return;
            }
            const QString decoded = QString::fromLatin1(file.readAll());
            bytes = decoded.size();
            benchmark::DoNotOptimize(decoded);
        }
        const Clock::time_point floored = Clock::now();
        const QPoint at = window.entry(name);
        QTest::mousePress(window.list(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.list(), Qt::LeftButton, {}, at);
        paintDirty();
        const Clock::time_point clicked = Clock::now();
        floor += floored - start;
        click += clicked - floored;
        deleteLeftovers(state);
        // Past the double-click interval, so that the next press is a click of its own.
        state.PauseTiming();
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        state.ResumeTiming();
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["floor_ms"] = ms(floor);
    state.counters["click_ms"] = ms(click);
    state.counters["ratio"] = ms(click) / ms(floor);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PreviewClickToReadFloor)
    ->Iterations(10)
    ->Arg(100000)
    ->Arg(realLooking)
    ->Unit(benchmark::kMillisecond);

// A person's double click against reading the same file and decoding it, in turns within one
// run: the click (press, release) that previews the file, to the painted "&See" page; then,
// 150 ms later as a person's second press comes, the double click (press, double click,
// release) that puts the file in the editor, to the painted "&Edit" page. The event loop runs
// in the pause, as it does between a person's presses, so work the click started meanwhile
// goes on. Each iteration goes to the other file, and waits past the double-click interval
// (out of the clock) so that its click is a click of its own.
void BM_PersonsDoubleClickToReadFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QString& text = quakeC(static_cast<int>(state.range(0)));
    Window window(text);
    warmUp(window);
    Clock::duration floor{};
    Clock::duration click{};
    Clock::duration press{};
    Clock::duration doubleClick{};
    for (auto _ : state) {
        const QString name = window.next();
        const Clock::time_point start = Clock::now();
        {
            QFile file(window.dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read the file");
                return;
            }
            const QString decoded = QString::fromLatin1(file.readAll());
            benchmark::DoNotOptimize(decoded);
        }
        const Clock::time_point floored = Clock::now();
        const QPoint at = window.entry(name);
        QTest::mousePress(window.list(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.list(), Qt::LeftButton, {}, at);
        paintDirty();
        const Clock::time_point clicked = Clock::now();
        state.PauseTiming();
        QTest::qWait(150);
        state.ResumeTiming();
        const Clock::time_point secondPress = Clock::now();
        QTest::mousePress(window.list(), Qt::LeftButton, {}, at);
        const Clock::time_point pressed = Clock::now();
        secondClick(window, at);
        paintDirty();
        const Clock::time_point switched = Clock::now();
        floor += floored - start;
        click += clicked - floored;
        press += pressed - secondPress;
        doubleClick += switched - secondPress;
        deleteLeftovers(state);
        state.PauseTiming();
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        state.ResumeTiming();
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["floor_ms"] = ms(floor);
    state.counters["click_ms"] = ms(click);
    state.counters["double_ms"] = ms(doubleClick);
    // The double-click event alone: its release and the paint with it, the press before it
    // left out.
    state.counters["dblevent_ms"] = ms(doubleClick) - ms(press);
    state.counters["click_x"] = ms(click) / ms(floor);
    state.counters["double_x"] = ms(doubleClick) / ms(floor);
}
BENCHMARK(BM_PersonsDoubleClickToReadFloor)
    ->Iterations(10)
    ->Arg(100000)
    ->Arg(realLooking)
    ->Unit(benchmark::kMillisecond);

// ---- Memory ----

// Resident memory of this process, after giving freed heap back to the system, so that the
// figure counts what is held, not what the allocator keeps for later.
qint64 residentBytes() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Child: the window shown in a directory holding one file of `lines` lines; prints the file's
// size and the resident memory before switching to it by a double click, after it with the
// preview shown too, and after it with the "&Edit" page alone.
int runMemoryChild(int argc, char** argv) {
    benchEnvironment();
    QApplication app(argc, argv);
    tarven::setApplicationNames();
    const int lines = std::atoi(argv[2]);
    const QString text = tarven::test::generatedQuakeC(lines);
    {
        Window window{QString()};
        // The empty program: the window shown and painted, its Edit page laid out, no file.
        ui(*window.form).Manager->setCurrentIndex(TForm1::PageEdit);
        paintNow(*window.form);
        ui(*window.form).Manager->setCurrentIndex(TForm1::PageGo);
        paintNow(*window.form);
        const qint64 empty = residentBytes();
        const QString path = window.dir.filePath(QStringLiteral("b.qc"));
        tarven::text::writeTextFile(path, text);
        const qint64 fileBytes = QFileInfo(path).size();
        ui(window.form).qclista->readAnew();
        const QPoint at = window.entry(QStringLiteral("b.qc"));
        firstClick(window, at);
        secondClick(window, at);
        paintNow(*window.form);
        // The file in the editor, the "&Edit" page shown.
        const qint64 editorAlone = residentBytes();
        // And its preview shown too, on the "&See" page.
        ui(*window.form).Manager->setCurrentIndex(TForm1::PageSee);
        paintNow(*window.form);
        const qint64 loaded = residentBytes();
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(fileBytes),
                    static_cast<long long>(empty), static_cast<long long>(loaded),
                    static_cast<long long>(editorAlone));
    }
    return 0;
}

// Child: what Qt's own text document costs, beside which the window's figure stands: a text of
// `lines` lines of `width` characters, first in a bare QTextDocument, then shown in a bare
// QPlainTextEdit (whose layout gives every block a QTextLayout). Prints the characters and the
// two growths of the resident memory.
int runMemoryFloorChild(int argc, char** argv) {
    benchEnvironment();
    QApplication app(argc, argv);
    const int lines = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    QString text;
    text.reserve(qsizetype(lines) * (width + 1));
    for (int line = 0; line < lines; ++line) {
        for (int column = 0; column < width; ++column)
            text += QChar(u'a' + (line + column) % 26);
        text += u'\n';
    }
    FloorEdit floor;
    QPlainTextEdit& edit = floor.edit;
    paintNow(edit);
    const qint64 before = residentBytes();
    qint64 document = 0;
    {
        QTextDocument bare;
        bare.setPlainText(text);
        document = residentBytes() - before;
    }
    const qint64 between = residentBytes();
    edit.setPlainText(text);
    paintNow(edit);
    const qint64 shown = residentBytes() - between;
    std::printf("%lld %lld %lld\n", static_cast<long long>(text.size()),
                static_cast<long long>(document), static_cast<long long>(shown));
    return 0;
}

void BM_MemoryAfterLoading(benchmark::State& state) {
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child-memory"), QString::number(state.range(0))});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("memory child failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 4) {
            state.SkipWithError("memory child printed no figures");
            return;
        }
        const double text = figures.at(0).toDouble();
        const double empty = figures.at(1).toDouble();
        const double loaded = figures.at(2).toDouble();
        const double editorAlone = figures.at(3).toDouble();
        state.counters["preview_MB"] = (loaded - editorAlone) / 1e6;
        state.counters["editor_MB"] = (editorAlone - empty) / 1e6;
        state.counters["text_MB"] = text / 1e6;
        state.counters["empty_MB"] = empty / 1e6;
        state.counters["loaded_MB"] = loaded / 1e6;
        // The bound: at most 3 bytes held a byte of the file, editor and preview shown.
        state.counters["growth_per_text_byte"] = (loaded - empty) / text;
    }
}
BENCHMARK(BM_MemoryAfterLoading)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Qt's document at 100k lines of two widths, so that its cost splits into one per line and one
// per character: growth = lines * perLine + characters * perCharacter.
void BM_MemoryFloorQtDocument(benchmark::State& state) {
    constexpr int lines = 100000;
    const auto measure = [&](int width, double& characters, double& document, double& shown) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child-memory-floor"), QString::number(lines),
                     QString::number(width)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return false;
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3)
            return false;
        characters = figures.at(0).toDouble();
        document = figures.at(1).toDouble();
        shown = figures.at(2).toDouble();
        return true;
    };
    for (auto _ : state) {
        double narrowChars = 0, narrowDocument = 0, narrowShown = 0;
        double wideChars = 0, wideDocument = 0, wideShown = 0;
        if (!measure(10, narrowChars, narrowDocument, narrowShown) ||
            !measure(70, wideChars, wideDocument, wideShown)) {
            state.SkipWithError("memory floor child failed");
            return;
        }
        const double perCharDocument = (wideDocument - narrowDocument) / (wideChars - narrowChars);
        const double perCharShown = (wideShown - narrowShown) / (wideChars - narrowChars);
        state.counters["document_per_char"] = perCharDocument;
        state.counters["document_per_line"] =
            (narrowDocument - narrowChars * perCharDocument) / lines;
        state.counters["shown_per_char"] = perCharShown;
        state.counters["shown_per_line"] = (narrowShown - narrowChars * perCharShown) / lines;
        state.counters["document_70_MB"] = wideDocument / 1e6;
        state.counters["shown_70_MB"] = wideShown / 1e6;
    }
}
BENCHMARK(BM_MemoryFloorQtDocument)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The switches a profile looks at (out of line, so that a profiler can collect this alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*profiledSwitches*'
// --toggle-collect='*prepareSwitch*' bench_switch --child-switches 100000 3).
[[gnu::noinline]] void profiledSwitches(Window& window, int count) {
    for (int i = 0; i < count; ++i)
        switchUntimed(window);
}

// Child for profiling (callgrind, perf): the window in a directory of two files of `lines`
// lines, warmed up as the benchmarks are, then `count` switches; nothing is timed.
int runSwitchesChild(int argc, char** argv) {
    benchEnvironment();
    QApplication app(argc, argv);
    tarven::setApplicationNames();
    const int lines = std::atoi(argv[2]);
    const int count = argc > 3 ? std::atoi(argv[3]) : 3;
    Window window(quakeC(lines));
    warmUp(window);
    profiledSwitches(window, count);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child-memory") == 0)
        return runMemoryChild(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--child-memory-floor") == 0)
        return runMemoryFloorChild(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--child-switches") == 0)
        return runSwitchesChild(argc, argv);
    return runBenchmarks(argc, argv);
}
