// SPDX-License-Identifier: GPL-3.0-or-later
// The command interpreter's reader over any batch file: every line read, each step planned,
// nothing run.
#include "fuzz_support.h"

#include "platform/shell/command_interpreter.h"

using namespace tarven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QStringList lines = shell::batchLines(bytes);
    QList<shell::BatchStep> steps;
    // Steps are kept in line order, because the whole list is planned as one run further down.
    for (const QString& line : lines) {
        fuzz::require(!line.contains(u'\n') && !line.contains(u'\r'), "lines hold no break");
        const shell::BatchStep step = shell::readBatchLine(line);
        fuzz::require(shell::readBatchLine(line) == step, "a line reads the same twice");
        // Falling through gives cd and start both checks: their argument must be non-empty and
        // trimmed. An edit step gets only the second, so it may have no argument at all.
        switch (step.kind) {
        case shell::BatchStep::ChangeDirectory:
        case shell::BatchStep::Open:
            fuzz::require(!step.argument.isEmpty(), "cd and start name a path");
            [[fallthrough]];
        case shell::BatchStep::Edit:
            // Outer spaces are tolerated only when the line has a quote somewhere, since a quoted
            // file name may begin or end with a space.
            fuzz::require(step.argument == step.argument.trimmed() ||
                              (step.argument.size() > 0 && line.contains(u'"')),
                          "arguments trimmed, but for a name inside quotes");
            break;
        case shell::BatchStep::Run:
            fuzz::require(!step.argument.trimmed().isEmpty(), "a run line runs something");
            break;
        default:
            break;
        }
        steps << step;
    }
    const shell::DesktopPrograms programs{
        {QStringLiteral("editor")}, {}, {QStringLiteral("opener")}, {}};
    // Planning only builds a call, which is inspected and not started here. A batch file that
    // yields no steps must still give a program, in both show modes.
    for (const shell::ShowMode mode : {shell::ShowMode::Hide, shell::ShowMode::ShowNormal}) {
        const shell::ProcessCall call =
            shell::planBatchRun(steps, QStringLiteral("/mod"), mode, programs);
        fuzz::require(!call.program.isEmpty(), "a run has a program");
    }
    return 0;
}
