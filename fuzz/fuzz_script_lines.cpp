// The launch scripts' lines over any typed settings and file names, read back by the command
// interpreter: a script written line by line reads back as those lines, and a file name in
// "open with notepad" or "shell open" reaches the program whole.
#include "fuzz_support.h"

#include "launch/script_lines.h"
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

    // A full path (as the file lists give) that a script line can carry reaches the program
    // whole. Quotes and blanks at its end are left to the interpreter's own rules.
    const QString path = field(0);
    if ((data[0] % 5 == 3 || data[0] % 5 == 4) && plain && path.startsWith(u'/') &&
        !path.contains(u'"') && path == path.trimmed()) {
        const shell::BatchStep step = shell::readBatchLine(lines.first());
        fuzz::require(step.kind ==
                          (data[0] % 5 == 3 ? shell::BatchStep::Edit : shell::BatchStep::Open),
                      "the script's line opens the file");
        fuzz::require(step.argument == path, "the file name reaches the program whole");
    }
    return 0;
}
