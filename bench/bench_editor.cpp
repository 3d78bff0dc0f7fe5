// SPDX-License-Identifier: GPL-3.0-or-later
// The code editor on generated QuakeC of 1k, 10k and 100k lines, each figure beside its floor
// in the same run: a plain QPlainTextEdit::setPlainText of the same text, until painted.
// "Painted" is the window painting what the operation made dirty, as it does when the event
// loop comes back (paintDirty), for the floor and every figure alike.
#include "bench_main.h"
#include "session/session.h"
#include "support/window_controls.h"

#include "../tests/support/generated_quakec.h"
#include "../tests/support/literal_colouring.h"
#include "app/tform1.h"
#include "pages/edit_page.h"
#include "platform/controls/file_list_box.h"
#include "platform/controls/scintilla_edit.h"
#include "platform/text/text_file.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <map>

namespace {

void paintDirty() {
    QApplication::processEvents();
}

const QString& quakeC(int lines) {
    static std::map<int, QString> texts;
    auto it = texts.find(lines);
    if (it == texts.end())
        it = texts.emplace(lines, tarven::test::generatedQuakeC(lines)).first;
    return it->second;
}

// The main window in a mod directory holding the file, switched to it once.
struct Window {
    QTemporaryDir dir;
    QString before = QDir::currentPath();
    std::unique_ptr<TForm1> form;

    explicit Window(int lines) {
        tarven::text::writeTextFile(dir.filePath(QStringLiteral("big.qc")), quakeC(lines));
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ui(form).qclista->setCurrentRow(0);
        ui(form).refresh->click();
        paintNow(*form);
    }
    ~Window() {
        form.reset();
        QDir::setCurrent(before);
    }
};

void BM_SetPlainTextFloor(benchmark::State& state) {
    setPlainTextFloor(state, quakeC(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SetPlainTextFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Autosave, load, index and colour: "refresh" with the edited file selected.
void BM_WholeSwitch(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ui(window.form).refresh->click();
        paintDirty();
    }
}
BENCHMARK(BM_WholeSwitch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The colouring of a freshly loaded text, as the switch runs it: resetColor and the passes,
// until the editor is painted. The load before it is not measured.
template <class Colour> void colourAfterLoad(benchmark::State& state, Colour colour) {
    Window window(static_cast<int>(state.range(0)));
    tarven::ScintillaEdit& edit = *ui(window.form).qcedit;
    for (auto _ : state) {
        state.PauseTiming();
        edit.loadFromFile(window.form->session().editPath);
        paintNow(edit);
        state.ResumeTiming();
        colour(*window.form);
        paintDirty();
    }
}

void BM_Colouring(benchmark::State& state) {
    colourAfterLoad(state, [](TForm1& form) {
        form.editPage().resetColor();
        form.editPage().syntaxcolorClick();
    });
}
BENCHMARK(BM_Colouring)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The passes occurrence by occurrence on the editor, for comparison: each occurrence its own
// search, selection and format change; the screen shows only the end.
void BM_LiteralColouring(benchmark::State& state) {
    colourAfterLoad(state, [](TForm1& form) {
        tarven::test::literalResetColor(*ui(form).qcedit);
        tarven::test::literalSyntaxColour(*ui(form).qcedit);
    });
}
BENCHMARK(BM_LiteralColouring)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same, with the view following each selection on the screen, as the passes describe it:
// whenever a selection scrolls the editor, the editor is painted there.
void BM_LiteralColouringViewFollows(benchmark::State& state) {
    colourAfterLoad(state, [](TForm1& form) {
        tarven::ScintillaEdit& edit = *ui(form).qcedit;
        QPoint shown(edit.horizontalScrollBar()->value(), edit.verticalScrollBar()->value());
        const auto follow = [&edit, &shown] {
            const QPoint now(edit.horizontalScrollBar()->value(),
                             edit.verticalScrollBar()->value());
            if (now != shown) {
                shown = now;
                edit.viewport()->repaint();
            }
        };
        tarven::test::literalResetColor(edit, follow);
        tarven::test::literalSyntaxColour(edit, follow);
    });
}
BENCHMARK(BM_LiteralColouringViewFollows)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_IndexRebuild(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    for (auto _ : state)
        window.form->editPage().buildIndex();
}
BENCHMARK(BM_IndexRebuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A key pressed and released in the editor, until painted.
void typeKey(tarven::ScintillaEdit& edit, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
    paintDirty();
}

// One letter typed in the middle of the text: key-down colour, status, marker, the character
// itself and the repaint of what it changed. The letter is taken back (Backspace) out of the
// clock, so that every letter goes into a line of the same length, as a person's do; left in,
// the line grew by a letter each iteration, to thousands of letters, and the figure measured
// laying out that line.
void BM_Keystroke(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    tarven::ScintillaEdit& edit = *ui(window.form).qcedit;
    edit.setFocus();
    edit.setSelStart(edit.positionOfLine(edit.lineCount() / 2) + 3);
    paintNow(*window.form);
    for (auto _ : state) {
        typeKey(edit, Qt::Key_A, QStringLiteral("a"));
        state.PauseTiming();
        typeKey(edit, Qt::Key_Backspace, {});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same letter typed again and again at one place, the line growing by one each time, to
// 2000 letters: laying out a long line (the figure BM_Keystroke gave before it took its letters
// back, with as many letters as iterations).
void BM_KeystrokeGrowingLine(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    tarven::ScintillaEdit& edit = *ui(window.form).qcedit;
    edit.setFocus();
    edit.setSelStart(edit.positionOfLine(edit.lineCount() / 2) + 3);
    paintNow(*window.form);
    for (auto _ : state)
        typeKey(edit, Qt::Key_A, QStringLiteral("a"));
}
BENCHMARK(BM_KeystrokeGrowingLine)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

TARVEN_BENCH_MAIN()
