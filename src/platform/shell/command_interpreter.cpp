// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/command_interpreter.h"
#include "platform/file_names.h"

#include "platform/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace tarven::shell {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString leftTrimmed(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

// "d:" alone, or "\\server\share" (a trailing backslash allowed): what changes drive in the
// Windows interpreter, and means nothing here.
bool isDriveLine(const QString& t) {
    if (t.size() == 2 && t.at(1) == u':' && t.at(0).isLetter())
        return true;
    if (!t.startsWith(QStringLiteral("\\\\")) || t.size() == 2)
        return false;
    QString rest = t.mid(2);
    if (rest.endsWith(u'\\'))
        rest.chop(1);
    return rest.count(u'\\') <= 1 && !rest.contains(u' ') && !rest.contains(u'\t');
}

// The command word of a line ("cd", "notepad", "start"), case-blind, when the line begins with
// it and a blank or the end follows.
bool startsWithWord(const QString& t, QLatin1StringView word) {
    if (!t.startsWith(word, Qt::CaseInsensitive))
        return false;
    return t.size() == word.size() || isBlank(t.at(word.size()));
}

QString builtinArgument(const QString& rest) {
    // One quoted name filling the whole rest is taken as it stands between its outer quotes:
    // the quotes and blanks a Linux name may hold reach the program whole, where reading the
    // quotes as toggles made "a"b.qc" name the file ab.qc.
    const QString whole = rest.trimmed();
    if (whole.size() >= 2 && whole.startsWith(u'"') && whole.endsWith(u'"'))
        return whole.mid(1, whole.size() - 2);
    QString out;
    bool quoted = false;
    for (const QChar c : rest) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == u'>' || c == u'<'))
            break;
        out += c;
    }
    return out.trimmed();
}

// A name that begins with '-' would be read as an option by the program it is given to.
QString asOperand(const QString& name) {
    return name.startsWith(u'-') ? QStringLiteral("./") + name : name;
}

QStringList wordsFromEnvironment(const char* name) {
    return QProcess::splitCommand(qEnvironmentVariable(name));
}

QStringList installed(const QString& name) {
    const QString path = QStandardPaths::findExecutable(name);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

// Builds the constant shell program and the parameters it refers to.
class ProgramBuilder {
public:
    // A parameter "${n}" holding value.
    QString ref(const QString& value) {
        params_ << value;
        return QStringLiteral("\"${%1}\"").arg(params_.size());
    }
    void line(const QString& code) { program_ += code + u'\n'; }
    void command(const QStringList& words) {
        QStringList refs;
        for (const QString& w : words)
            refs << ref(w);
        line(refs.join(u' '));
    }
    const QString& program() const { return program_; }
    const QStringList& params() const { return params_; }

private:
    QString program_;
    QStringList params_;
};

// Bytes as printf's %b reads them back: each byte beyond ASCII as "\0ooo", a backslash doubled.
QString printfEscapes(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\')
            out += QStringLiteral("\\\\");
        else if (byte >= 0x80)
            out += QStringLiteral("\\0%1").arg(byte, 3, 8, QLatin1Char('0'));
        else
            out += QLatin1Char(c);
    }
    return out;
}

} // namespace

BatchStep readBatchLine(const QString& line) {
    QString t = leftTrimmed(line);
    // "@" only keeps the interpreter from echoing the line.
    if (t.startsWith(u'@'))
        t = leftTrimmed(t.mid(1));
    const QString bare = t.trimmed();
    if (bare.isEmpty() || isDriveLine(bare))
        return {};
    if (startsWithWord(t, QLatin1StringView("cd"))) {
        QString path = builtinArgument(t.mid(2));
        if (path.isEmpty())
            return {};
        path.replace(u'\\', u'/');
        return {BatchStep::ChangeDirectory, path};
    }
    if (startsWithWord(t, QLatin1StringView("notepad")))
        return {BatchStep::Edit, builtinArgument(t.mid(7))};
    if (startsWithWord(t, QLatin1StringView("start"))) {
        // The first quoted word is the window's title, not what is opened.
        QString rest = leftTrimmed(t.mid(5));
        if (rest.startsWith(u'"')) {
            const qsizetype close = rest.indexOf(u'"', 1);
            rest = close < 0 ? QString() : rest.mid(close + 1);
        }
        const QString path = builtinArgument(rest);
        if (path.isEmpty())
            return {BatchStep::NewConsole, {}};
        return {BatchStep::Open, path};
    }
    return {BatchStep::Run, t};
}

QStringList batchLines(const QByteArray& bytes) {
    QStringList lines = text::normalizeLineBreaks(text::decodeWindows1252(bytes)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

DesktopPrograms desktopPrograms() {
    DesktopPrograms p;
    p.opener = wordsFromEnvironment("TARVEN_OPENER");
    if (p.opener.isEmpty())
        p.opener = installed(QStringLiteral("xdg-open"));
    if (p.opener.isEmpty())
        p.opener = QStringList{QStringLiteral("xdg-open")};
    p.terminal = wordsFromEnvironment("TARVEN_TERMINAL");
    if (p.terminal.isEmpty())
        p.terminal = installed(QStringLiteral("x-terminal-emulator"));
    p.editor = wordsFromEnvironment("TARVEN_EDITOR");
    if (!p.editor.isEmpty()) {
        p.emptyEditor = p.editor;
    } else {
        p.editor = p.opener;
        const QStringList sensible = installed(QStringLiteral("sensible-editor"));
        if (!p.terminal.isEmpty() && !sensible.isEmpty())
            p.emptyEditor = p.terminal + QStringList{QStringLiteral("-e")} + sensible;
    }
    return p;
}

ProcessCall planBatchRun(const QList<BatchStep>& steps, const QString& workingDirectory,
                         ShowMode mode, const DesktopPrograms& programs) {
    ProgramBuilder b;
    // A terminal may start its command elsewhere (some start it in the home directory).
    if (names::holdsRawBytes(workingDirectory)) {
        // Qt hands every argument over in UTF-8, which a name with other bytes is not: it goes
        // as printf's escapes of its bytes (ASCII), and the shell makes the bytes again (the
        // "x" keeps a line break at the name's end from the command substitution).
        b.line(
            QStringLiteral("tarven_dir=$(printf '%bx' %1) && cd -- \"${tarven_dir%x}\" || exit 1")
                .arg(b.ref(printfEscapes(names::toSystem(workingDirectory)))));
    } else {
        b.line(QStringLiteral("cd -- %1 || exit 1").arg(b.ref(workingDirectory)));
    }
    for (const BatchStep& step : steps) {
        switch (step.kind) {
        case BatchStep::Nothing:
            break;
        case BatchStep::ChangeDirectory:
            // A failed cd leaves the directory as it was and the next line runs, as in Windows.
            b.line(QStringLiteral("cd -- %1 || :").arg(b.ref(asOperand(step.argument))));
            break;
        case BatchStep::Edit:
            if (!step.argument.isEmpty())
                b.command(programs.editor + QStringList{asOperand(step.argument)});
            else if (!programs.emptyEditor.isEmpty())
                b.command(programs.emptyEditor);
            break;
        case BatchStep::Open:
            b.command(programs.opener + QStringList{asOperand(step.argument)});
            break;
        case BatchStep::NewConsole:
            if (!programs.terminal.isEmpty())
                b.command(programs.terminal);
            break;
        case BatchStep::Run:
            // The Windows interpreter looks for a program in the current directory first; Debian's
            // engines are in /usr/games, which a desktop session's search path may lack.
            b.line(QStringLiteral("PATH=\"$PWD${PATH:+:$PATH}:/usr/games\" /bin/sh -c %1")
                       .arg(b.ref(step.argument)));
            break;
        }
    }

    const QStringList shellCall =
        QStringList{QStringLiteral("-c"), b.program(), QStringLiteral("tarven-cmd")} + b.params();
    ProcessCall call;
    call.workingDirectory = workingDirectory;
    if (mode == ShowMode::ShowNormal && !programs.terminal.isEmpty()) {
        call.program = programs.terminal.first();
        call.arguments = programs.terminal.mid(1) +
                         QStringList{QStringLiteral("-e"), QStringLiteral("/bin/sh")} + shellCall;
        call.ownConsole = true;
    } else {
        call.program = QStringLiteral("/bin/sh");
        call.arguments = shellCall;
    }
    return call;
}

std::optional<ProcessCall> planOpen(const QString& file, const QString& workingDirectory,
                                    const DesktopPrograms& programs) {
    if (file.isEmpty() || programs.opener.isEmpty())
        return std::nullopt;
    ProcessCall call;
    call.program = programs.opener.first();
    call.arguments = programs.opener.mid(1) + QStringList{asOperand(file)};
    call.workingDirectory = workingDirectory;
    return call;
}

bool startDetached(const ProcessCall& call) {
    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    // A directory Qt cannot name is entered by the program's own first line (planBatchRun);
    // the process starts in this one's current directory.
    if (!names::holdsRawBytes(call.workingDirectory))
        process.setWorkingDirectory(call.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

void setUpHiddenRun(QProcess& process, const QList<BatchStep>& steps,
                    const QString& workingDirectory) {
#ifdef Q_OS_WIN
    // The Windows interpreter runs the lines itself, as the user wrote them.
    Q_UNUSED(workingDirectory);
    QStringList lines;
    for (const BatchStep& step : steps) {
        if (step.kind == BatchStep::Run)
            lines << step.argument;
    }
    process.setProgram(QStringLiteral("cmd.exe"));
    process.setNativeArguments(
        QStringLiteral("/d /s /c \"%1\"").arg(lines.join(QStringLiteral(" & "))));
#else
    const ProcessCall call =
        planBatchRun(steps, workingDirectory, ShowMode::Hide, desktopPrograms());
    process.setProgram(call.program);
    process.setArguments(call.arguments);
#endif
}

bool runBatchFile(const QString& file, ShowMode mode) {
    QFile script(file);
    if (!script.open(QIODevice::ReadOnly))
        return false;
    QList<BatchStep> steps;
    for (const QString& line : batchLines(script.readAll()))
        steps << readBatchLine(line);
    return startDetached(planBatchRun(steps, names::currentPath(), mode, desktopPrograms()));
}

} // namespace tarven::shell
