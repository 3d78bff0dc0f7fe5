// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's text control (a QScintilla view) on generated QuakeC of 10k and 100k lines,
// beside the floor of reading the same file and decoding it (QFile::readAll and
// QString::fromLatin1, in the same run): the text taken and coloured, a keystroke in the middle,
// the preview's load, each until painted, and the heap an editor and its preview hold.
#include "bench_main.h"

#include "../tests/support/generated_quakec.h"
#include "../tests/support/real_looking_quakec.h"
#include "editor/colour_ranges.h"
#include "editor/colouring_runs.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"

#include <ILoader.h>
#include <QAccessible>
#include <QTest>
// The platform's accessibility switch, which a screen reader's bridge flips.
#include <QtGui/private/qguiapplication_p.h>
#include <map>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString& quakeC(int lines) {
    static std::map<int, QString> texts;
    auto it = texts.find(lines);
    if (it == texts.end())
        it = texts.emplace(lines, tarven::test::generatedQuakeC(lines)).first;
    return it->second;
}

// The floor: the file's bytes read and decoded.
void BM_ReadAndDecodeFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.qc"));
    tarven::text::writeTextFile(path, quakeC(int(state.range(0))));
    qint64 size = 0;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read the file");
        const QByteArray bytes = file.readAll();
        QString text = QString::fromLatin1(bytes);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_ReadAndDecodeFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

template <class Edit> void show(Edit& edit) {
    edit.resize(758, 470);
    edit.show();
    paintNow(edit);
}

// The text taken and given the colouring's formats, until painted.
template <class Edit> void takeAndColour(benchmark::State& state) {
    const QString& text = quakeC(int(state.range(0)));
    const std::vector<tarven::FormatRun> runs =
        tarven::editor::colouringRuns(tarven::editor::colourRanges(text));
    Edit edit;
    show(edit);
    for (auto _ : state) {
        edit.setText(text);
        edit.mergeFormats(runs);
        paintNow(edit);
    }
}
void BM_ScintillaEditTakeAndColour(benchmark::State& state) {
    takeAndColour<tarven::ScintillaEdit>(state);
}
BENCHMARK(BM_ScintillaEditTakeAndColour)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A character typed in the middle of the text and taken back, each until painted.
template <class Edit> void keystrokeInTheMiddle(benchmark::State& state) {
    const QString& text = quakeC(int(state.range(0)));
    Edit edit;
    show(edit);
    edit.setText(text);
    edit.mergeFormats(tarven::editor::colouringRuns(tarven::editor::colourRanges(text)));
    edit.setSelStart(edit.positionOfLine(edit.lineCount() / 2));
    paintNow(edit);
    // Painted as the event loop paints: what the key made dirty, not the whole view.
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_X);
        QApplication::processEvents();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    state.counters["keys"] = benchmark::Counter(2.0, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
void BM_ScintillaEditKeystroke(benchmark::State& state) {
    keystrokeInTheMiddle<tarven::ScintillaEdit>(state);
}
BENCHMARK(BM_ScintillaEditKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same keystroke while a screen reader listens: accessibility active, and every insert
// and removal answered as a reader asks, the caret and the attributes where the text changed.
// Each costs a line and a lookup, at any size: no conversion walks from the document's start.
void answerAsAReader(QAccessibleEvent* event) {
    if (event->type() != QAccessible::TextInserted && event->type() != QAccessible::TextRemoved)
        return;
    QAccessibleInterface* accessible = event->accessibleInterface();
    QAccessibleTextInterface* text = accessible != nullptr ? accessible->textInterface() : nullptr;
    if (text == nullptr)
        return;
    const int at = event->type() == QAccessible::TextInserted
                       ? static_cast<QAccessibleTextInsertEvent*>(event)->changePosition()
                       : static_cast<QAccessibleTextRemoveEvent*>(event)->changePosition();
    int start = 0;
    int end = 0;
    benchmark::DoNotOptimize(text->cursorPosition());
    benchmark::DoNotOptimize(text->attributes(at, &start, &end));
}
void setAccessibilityActive(bool active) {
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}
void BM_ScintillaEditKeystrokeReaderListening(benchmark::State& state) {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(answerAsAReader);
    setAccessibilityActive(true);
    if (!QAccessible::isActive())
        state.SkipWithError("accessibility cannot be made active here");
    else
        keystrokeInTheMiddle<tarven::ScintillaEdit>(state);
    setAccessibilityActive(false);
    QAccessible::installUpdateHandler(before);
}
BENCHMARK(BM_ScintillaEditKeystrokeReaderListening)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The preview's load: a wrapping view that refuses edits takes the file from disk, until
// painted (the "&See" page's control alone, without the window's click).
void BM_ScintillaPreviewLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.qc"));
    const QString b = dir.filePath(QStringLiteral("b.qc"));
    tarven::text::writeTextFile(a, quakeC(int(state.range(0))));
    tarven::text::writeTextFile(b, quakeC(int(state.range(0))));
    tarven::ScintillaEdit preview;
    preview.setRefusesEdits(true);
    preview.setWrapMode(QsciScintilla::WrapWord);
    show(preview);
    bool first = false;
    for (auto _ : state) {
        first = !first;
        preview.loadFromFile(first ? a : b);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ScintillaPreviewLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A file put in the editor without a preview first (a place opened in another file, "refresh"):
// read, decoded and set in the view on the window's thread, until painted, beside the part of
// the same load that Scintilla's loader would leave on the window's thread. With the loader, a
// worker reads and decodes the file and builds a document of its own (SCI_CREATELOADER,
// ILoader::AddData, ConvertToDocument); the window's thread only shows it (SCI_SETDOCPOINTER)
// and paints. BM_LoaderWorkerPart is what the worker would do, on this thread.
const QString& loadText(int size) {
    static std::map<int, QString> texts;
    auto it = texts.find(size);
    if (it == texts.end())
        it = texts
                 .emplace(size, size == 0 ? tarven::test::realLookingQuakeC(274 * 1024)
                                          : tarven::test::generatedQuakeC(size))
                 .first;
    return it->second;
}

struct LoadFiles {
    QTemporaryDir dir;
    QString a = dir.filePath(QStringLiteral("a.qc"));
    QString b = dir.filePath(QStringLiteral("b.qc"));
    bool first = false;
    explicit LoadFiles(int size) {
        tarven::text::writeTextFile(a, loadText(size));
        tarven::text::writeTextFile(b, loadText(size));
    }
    const QString& next() {
        first = !first;
        return first ? a : b;
    }
};

void BM_LoadSynchronous(benchmark::State& state) {
    LoadFiles files(int(state.range(0)));
    tarven::ScintillaEdit edit;
    show(edit);
    for (auto _ : state) {
        edit.loadFromFile(files.next());
        QApplication::processEvents();
    }
}

// A document built by Scintilla's loader from the file, as the worker would build it.
void* loadedDocument(tarven::ScintillaEdit& hidden, const QString& path) {
    using Base = QsciScintillaBase;
    const tarven::text::LoadedFile loaded = tarven::text::loadCrLfUtf8File(path);
    auto* loader = reinterpret_cast<ILoader*>(hidden.SendScintilla(
        Base::SCI_CREATELOADER, static_cast<unsigned long>(loaded.crLfUtf8.size())));
    loader->AddData(loaded.crLfUtf8.constData(), loaded.crLfUtf8.size());
    return loader->ConvertToDocument();
}

void BM_LoaderWindowPart(benchmark::State& state) {
    using Base = QsciScintillaBase;
    LoadFiles files(int(state.range(0)));
    tarven::ScintillaEdit hidden;
    tarven::ScintillaEdit edit;
    show(edit);
    for (auto _ : state) {
        state.PauseTiming();
        void* document = loadedDocument(hidden, files.next());
        state.ResumeTiming();
        edit.SendScintilla(Base::SCI_SETDOCPOINTER, 0UL, document);
        // The view holds its own reference now.
        edit.SendScintilla(Base::SCI_RELEASEDOCUMENT, 0UL, document);
        edit.SendScintilla(Base::SCI_SETCODEPAGE, Base::SC_CP_UTF8);
        edit.SendScintilla(Base::SCI_SETEOLMODE, Base::SC_EOL_CRLF);
        QApplication::processEvents();
    }
}

void BM_LoaderWorkerPart(benchmark::State& state) {
    using Base = QsciScintillaBase;
    LoadFiles files(int(state.range(0)));
    tarven::ScintillaEdit hidden;
    for (auto _ : state) {
        void* document = loadedDocument(hidden, files.next());
        hidden.SendScintilla(Base::SCI_RELEASEDOCUMENT, 0UL, document);
    }
}
// 0 stands for the 274 KB real-looking file.
BENCHMARK(BM_LoadSynchronous)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderWindowPart)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderWorkerPart)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);

#if defined(__GLIBC__)
// The heap an editor and a preview of the same file hold once it is coloured and shown, against
// the text's size: the preview shows the editor's document.
std::size_t heapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

template <class Edit, class Share>
void editorAndPreviewHeap(benchmark::State& state, const Share& share) {
    const QString& text = quakeC(int(state.range(0)));
    const std::vector<tarven::FormatRun> runs =
        tarven::editor::colouringRuns(tarven::editor::colourRanges(text));
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto editor = std::make_unique<Edit>();
        auto preview = std::make_unique<Edit>();
        show(*editor);
        editor->setText(text);
        editor->mergeFormats(runs);
        paintNow(*editor);
        show(*preview);
        share(*editor, *preview, runs);
        paintNow(*preview);
        held = double(heapInUse() - before);
        state.PauseTiming();
        preview.reset();
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = held / (1024.0 * 1024.0);
    // The text as the file holds it: a byte a character.
    state.counters["x_text"] = held / double(text.size() + text.count(u'\n'));
}
void BM_ScintillaEditEditorAndPreviewHeap(benchmark::State& state) {
    editorAndPreviewHeap<tarven::ScintillaEdit>(
        state, [](tarven::ScintillaEdit& editor, tarven::ScintillaEdit& preview,
                  const std::vector<tarven::FormatRun>&) { preview.shareDocumentOf(editor); });
}
BENCHMARK(BM_ScintillaEditEditorAndPreviewHeap)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

TARVEN_BENCH_MAIN()
