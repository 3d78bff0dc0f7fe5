// SPDX-License-Identifier: GPL-3.0-or-later
// The editor aids on a 100k-line file, each through the real key event a user gives it and
// until the window has painted, beside the load floor: a plain QPlainTextEdit::setPlainText of
// the same text until painted. Each aid must stay linear in the text or better.
#include "bench_main.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "platform/controls/definition_box.h"
#include "platform/controls/edit_box.h"
#include "platform/controls/scintilla_edit.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <map>
#include <memory>

namespace {

// Each figure at 25k and at 100k lines: a linear cost grows four times, no more.
constexpr int smallFile = 25000;
constexpr int bigFile = 100000;

// Near the end, where only the last lines hold it.
int needleLine(int lineCount) {
    return lineCount - 10;
}

const QString& bigText(int lineCount) {
    static std::map<int, QString> texts;
    QString& text = texts[lineCount];
    if (text.isEmpty()) {
        QString t;
        for (int i = 0; i < lineCount; ++i) {
            if (i == needleLine(lineCount))
                t += QStringLiteral("void() Needle_Near_The_End =\n");
            else if (i % 10 == 0)
                t += QStringLiteral("void() func%1 = { local float f%1; };\n").arg(i);
            else
                t += QStringLiteral("\tself.health = self.health - %1; // damage\n").arg(i);
        }
        text = t;
    }
    return text;
}

// One window in a temporary directory, the big text in its editor, the "&Edit" page shown.
// Closed by main() before the application goes.
std::map<int, std::unique_ptr<TForm1>>& windows() {
    static std::map<int, std::unique_ptr<TForm1>> all;
    return all;
}

TForm1& form(int lineCount) {
    static QTemporaryDir dir;
    std::unique_ptr<TForm1>& w = windows()[lineCount];
    if (!w) {
        QDir::setCurrent(dir.path());
        w = std::make_unique<TForm1>();
        w->resize(887, 556);
        w->show();
        w->showManagerPage(TForm1::PageEdit);
        ui(w).qcedit->setText(bigText(lineCount));
        paintNow(*w);
    }
    return *w;
}

void press(QWidget* widget, Qt::Key key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

void BM_LoadFloorPlainTextEdit(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(800, 450);
    edit.show();
    const QString& text = bigText(int(state.range(0)));
    for (auto _ : state) {
        edit.setPlainText(text);
        paintNow(edit);
    }
}
BENCHMARK(BM_LoadFloorPlainTextEdit)->Arg(smallFile)->Arg(bigFile)->Unit(benchmark::kMillisecond);

// Enter in the line-number box: the caret to a line near the end, in view, painted. Two lines
// by turns, so that every run moves the view.
void BM_GoToLineNearTheEnd(benchmark::State& state) {
    const int lineCount = int(state.range(0));
    TForm1& w = form(lineCount);
    int turn = 0;
    for (auto _ : state) {
        ui(w).num->setText(QString::number(turn++ % 2 ? lineCount - 5 : lineCount - 900));
        press(ui(w).num, Qt::Key_Return, QStringLiteral("\r"));
        paintNow(w);
    }
    if (ui(w).qcedit->lineOfPosition(ui(w).qcedit->SelStart()) < lineCount - 900)
        state.SkipWithError("the caret did not go near the end");
}
BENCHMARK(BM_GoToLineNearTheEnd)->Arg(smallFile)->Arg(bigFile)->Unit(benchmark::kMillisecond);

// A key going down in the editor with the caret near the end: the typing colour and the
// caret status "[line/count]", which needs the caret's line and the line count.
void BM_CaretStatusNearTheEnd(benchmark::State& state) {
    const int lineCount = int(state.range(0));
    TForm1& w = form(lineCount);
    ui(w).qcedit->setSelStart(ui(w).qcedit->positionOfLine(lineCount - 3) + 4);
    paintNow(w);
    for (auto _ : state) {
        ui(w).editbar->clearMessage();
        press(ui(w).qcedit, Qt::Key_Shift);
    }
    if (ui(w).editbar->currentMessage() !=
        QStringLiteral("[%1/%2]").arg(lineCount - 2).arg(lineCount + 1))
        state.SkipWithError("wrong status");
}
BENCHMARK(BM_CaretStatusNearTheEnd)->Arg(smallFile)->Arg(bigFile)->Unit(benchmark::kMicrosecond);

// Keys going down over a selection of the whole text that the first of them turned blue
// (Ctrl+A, then Ctrl+C and an arrow, say): each later key finds it blue already.
void BM_KeyDownOverABlueSelection(benchmark::State& state) {
    const int lineCount = int(state.range(0));
    TForm1& w = form(lineCount);
    ui(w).qcedit->setSelStart(0);
    ui(w).qcedit->setSelLength(ui(w).qcedit->textLength());
    press(ui(w).qcedit, Qt::Key_Shift);
    for (auto _ : state)
        press(ui(w).qcedit, Qt::Key_Shift);
    ui(w).qcedit->setSelStart(0);
    if (ui(w).qcedit->SelLength() != 0)
        state.SkipWithError("the selection did not go");
}
BENCHMARK(BM_KeyDownOverABlueSelection)
    ->Arg(smallFile)
    ->Arg(bigFile)
    ->Unit(benchmark::kMicrosecond);

// Enter in the definition box: the text search from the top for a text found only near the
// end, the hit selected and in view, painted.
void BM_FindNearTheEnd(benchmark::State& state) {
    const int lineCount = int(state.range(0));
    TForm1& w = form(lineCount);
    for (auto _ : state) {
        ui(w).qcedit->setSelStart(0);
        ui(w).com->setEditText(QStringLiteral("needle_near"));
        press(ui(w).com, Qt::Key_Return, QStringLiteral("\r"));
        paintNow(w);
    }
    if (ui(w).qcedit->lineOfPosition(ui(w).qcedit->SelStart()) != needleLine(lineCount))
        state.SkipWithError("the search did not find the line near the end");
}
BENCHMARK(BM_FindNearTheEnd)->Arg(smallFile)->Arg(bigFile)->Unit(benchmark::kMillisecond);

// The find box's search onward from a hit near the end: finds nothing more and stops.
void BM_FindOnwardNothingMore(benchmark::State& state) {
    const int lineCount = int(state.range(0));
    TForm1& w = form(lineCount);
    ui(w).findedit->setText(QStringLiteral("self.health - 99999"));
    for (auto _ : state) {
        ui(w).qcedit->setSelStart(0);
        press(ui(w).findedit, Qt::Key_Return, QStringLiteral("\r"));
        paintNow(w);
    }
}
BENCHMARK(BM_FindOnwardNothingMore)->Arg(smallFile)->Arg(bigFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { windows().clear(); });
}
