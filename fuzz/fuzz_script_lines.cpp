// SPDX-License-Identifier: GPL-3.0-or-later
// The launch scripts' lines over any typed settings and file names, read back by the command
// interpreter: a script written line by line reads back as those lines, and a file name in
// "open with notepad" or "shell open" reaches the program whole.
#include "fuzz_support.h"

#include "launch/script_lines.h"
#include "platform/error.h"
#include "platform/shell/command_interpreter.h"

using namespace tarven;

namespace {
// What writeScript accepts: every character in the code page.
bool encodable(const QString& line) {
    return text::decodeWindows1252(text::encodeWindows1252(line)) == line;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString input = text::decodeWindows1252(fuzz::bytesOf(data + 1, size - 1));
    const QStringList fields = input.split(u'\t');
    auto field = [&](int i) {
        return i < fields.size() ? fields.at(i) : QString();
    };
    QStringList lines;
    switch (data[0] % 5) {
    case 0:
        lines = launch::goquakeScript({field(0), field(1), field(2), field(3)});
        (void)launch::drivePart(field(3));
        break;
    case 1:
        lines = launch::goqccScript(field(0), field(1));
        break;
    case 2:
        lines = launch::gocmdScript(field(0));
        break;
    case 3:
        lines = launch::gonotepadScript(field(0));
        break;
    default:
        lines = launch::goshellScript(field(0));
        break;
    }
    bool plain = true;
    for (const QString& line : lines)
        plain = plain && encodable(line) && !line.contains(u'\n') && !line.contains(u'\r');
    const QByteArray bytes = launch::scriptBytes(lines);
    if (plain)
        fuzz::require(shell::batchLines(bytes) == lines, "a script reads back as its lines");

    // A file list's path that the script accepts travels whole: through the script's bytes and
    // the interpreter's reading it reaches the program as it stands; a line break never passes.
    const QString path = field(0);
    const int kind = data[0] % 5;
    if ((kind == 3 || kind == 4) && path.startsWith(u'/')) {
        const QString script = kind == 3 ? launch::gonotepadBatch : launch::goshellBatch;
        bool accepted = true;
        try {
            launch::checkQuotedPath(script, path);
        } catch (const TarvenError&) {
            accepted = false;
        }
        if (accepted) {
            fuzz::require(!path.contains(u'\n') && !path.contains(u'\r'), "no line break accepted");
            if (encodable(lines.first())) {
                const QStringList read = shell::batchLines(bytes);
                fuzz::require(read.size() == 1, "one line");
                const shell::BatchStep step = shell::readBatchLine(read.first());
                fuzz::require(step.kind ==
                                  (kind == 3 ? shell::BatchStep::Edit : shell::BatchStep::Open),
                              "the script's line opens the file");
                fuzz::require(step.argument == path, "the file name reaches the program whole");
            }
        }
    }
    return 0;
}
