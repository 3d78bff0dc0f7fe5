// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar's work on a 25k- and a 100k-line file (CR LF breaks, as the editor holds them):
// every match of a word, of a regular expression and of a whole word, which the bar runs at
// each key typed into it; and replace all in a view, one undo step, with a match on each line.
// Each must stay linear in the text.
#include "bench_main.h"

#include "editor/find_rules.h"
#include "platform/controls/find_bar.h"
#include "platform/controls/scintilla_edit.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <map>

namespace {

QString crlfText(int lineCount) {
    QString text;
    for (int i = 0; i < lineCount; ++i) {
        if (i % 10 == 0)
            text += QStringLiteral("void() func%1 = { local float f%1; };\r\n").arg(i);
        else
            text += QStringLiteral("\tself.health = self.health - %1; // damage\r\n").arg(i);
    }
    return text;
}

const QString& textOf(int lineCount) {
    static std::map<int, QString> texts;
    QString& text = texts[lineCount];
    if (text.isEmpty())
        text = crlfText(lineCount);
    return text;
}

void findAll(benchmark::State& state, const QString& what, tarven::editor::FindOptions options) {
    const QString& text = textOf(int(state.range(0)));
    const tarven::editor::FindPattern pattern(what, options);
    qsizetype found = 0;
    for (auto _ : state)
        found = pattern.findAll(text).size();
    state.counters["matches"] = double(found);
}

void BM_FindWord(benchmark::State& state) {
    findAll(state, QStringLiteral("health"), {});
}
void BM_FindWholeWordCase(benchmark::State& state) {
    findAll(state, QStringLiteral("f10"), {true, true, false});
}
void BM_FindRegex(benchmark::State& state) {
    findAll(state, QStringLiteral("func\\d+ =(?= {)"), {false, false, true});
}
BENCHMARK(BM_FindWord)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWholeWordCase)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRegex)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Replace all through the bar's button, a match on every line, then undone (not timed).
void BM_ReplaceAllInView(benchmark::State& state) {
    tarven::ScintillaEdit edit;
    edit.resize(800, 600);
    edit.setText(textOf(int(state.range(0))));
    edit.show();
    tarven::FindBar* bar = tarven::FindBar::of(edit);
    bar->openReplace();
    bar->findField()->setText(QStringLiteral("self.health ="));
    bar->replaceField()->setText(QStringLiteral("self.armor ="));
    auto* all = bar->findChild<QToolButton*>(QStringLiteral("findbarreplaceall"));
    for (auto _ : state) {
        QTest::mouseClick(all, Qt::LeftButton);
        state.PauseTiming();
        edit.undo();
        state.ResumeTiming();
    }
    state.counters["replaced"] = double(state.range(0)) * 0.9;
}
BENCHMARK(BM_ReplaceAllInView)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

TARVEN_BENCH_MAIN()
