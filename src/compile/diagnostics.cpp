// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/diagnostics.h"

#include <QRegularExpression>
#include <algorithm>

namespace tarven::compile {

namespace {

using Kind = Diagnostic::Kind;

// A compiler writing to a terminal colours its places and words; a report read back from a file
// may still hold the escapes when the compiler did not look where its output went.
QString withoutEscapes(QString line) {
    static const QRegularExpression escape(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    line.remove(escape);
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

// "file:12:" or "file:12:5:", the file being anything without a colon but a drive's.
const QRegularExpression& colonPlace() {
    static const QRegularExpression re(
        QStringLiteral(R"(^((?:[A-Za-z]:[\\/])?[^\s:(][^:]*?):(\d+)(?::(\d+))?:(.*)$)"));
    return re;
}

// "file(12) :" or "file(12,5) :".
const QRegularExpression& parenPlace() {
    static const QRegularExpression re(
        QStringLiteral(R"(^((?:[A-Za-z]:[\\/])?[^\s(][^(]*?)\((\d+)(?:[,:](\d+))?\)\s*:(.*)$)"));
    return re;
}

const QRegularExpression& shellNotFound() {
    // dash: "/bin/sh: 1: NAME: not found"; bash: "sh: line 1: NAME: command not found" or
    // "bash: NAME: command not found"; cmd: "'NAME' is not recognized as an internal ...";
    // wine's cmd: "Can't recognize 'NAME ARGUMENTS' as an internal or external command, ...".
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:\S*/)?(?:sh|dash|bash)(?::\s*line)?(?::?\s*\d+)?:\s*(.+?):\s*)"
                       R"((?:command\s+)?not\s+found$|^'(.+)' is not recognized as an internal)"
                       R"(|^Can't recognize '([^'\s]+)[^']*' as an internal)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// What the command interpreter itself says about a line it ran: "/bin/sh: 1: MESSAGE".
const QRegularExpression& shellSays() {
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:\S*/)?(?:sh|dash|bash)(?::\s*line)?(?::?\s*\d+)?:\s*(.+)$)"));
    return re;
}

Kind kindOfLocated(const QString& rest) {
    static const QRegularExpression error(QStringLiteral(R"(^(?:fatal\s+|internal\s+)?w?error\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression warning(QStringLiteral(R"(^warning\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (error.match(rest).hasMatch())
        return Kind::Error;
    if (warning.match(rest).hasMatch())
        return Kind::Warning;
    static const QRegularExpression info(QStringLiteral(R"(^(?:note\b|first warning\b))"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (info.match(rest).hasMatch() || rest.endsWith(QLatin1String("is defined here")))
        return Kind::Info;
    // id's compiler writes its errors without a word for them: "defs.qc:12:expected ;".
    return Kind::Error;
}

// A message that names no place: ":: warning F208: ..." (fteqcc), "warning C12: ..." (frikqcc),
// "error: ..." as a driver writes it. fteqcc's own "Warning: progs CRC not recognised" carries
// no code and is not counted by it: a remark, not a warning.
std::optional<Diagnostic> unplaced(const QString& line) {
    static const QRegularExpression re(
        QStringLiteral(
            R"(^(::\s*)?((?:fatal\s+|internal\s+)?w?error|warning)(\s*[A-Z]?\d+)?\s*:\s*(.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    Diagnostic d;
    QString text = line;
    if (!m.captured(1).isEmpty())
        text = line.mid(m.capturedEnd(1));
    d.text = text.trimmed();
    const bool error = !m.captured(2).startsWith(QLatin1String("warning"), Qt::CaseInsensitive);
    const bool counted =
        !m.captured(1).isEmpty() || !m.captured(3).isEmpty() || m.captured(2).at(0).isLower();
    d.kind = error ? Kind::Error : (counted ? Kind::Warning : Kind::Info);
    return d;
}

bool isErrorBanner(const QString& line) {
    static const QRegularExpression re(QStringLiteral(R"(^\*+\s*ERROR\s*\*+$)"));
    return re.match(line).hasMatch();
}

} // namespace

std::optional<Diagnostic> parseDiagnosticLine(const QString& raw) {
    const QString line = withoutEscapes(raw);
    if (line.isEmpty() || shellNotFound().match(line).hasMatch())
        return std::nullopt;
    // Not a place in a file: the interpreter could not run something ("fastqcc: Permission
    // denied"), which stops the compile as an error does.
    if (const QRegularExpressionMatch m = shellSays().match(line); m.hasMatch())
        return Diagnostic{{}, 0, 0, m.captured(1).trimmed(), Kind::Error};
    QRegularExpressionMatch m = colonPlace().match(line);
    if (!m.hasMatch())
        m = parenPlace().match(line);
    if (m.hasMatch()) {
        const QString rest = m.captured(4).trimmed();
        if (rest.isEmpty())
            return std::nullopt; // fteqcc's "file:12:" naming where a macro came from
        Diagnostic d;
        d.file = m.captured(1).trimmed();
        d.line = m.captured(2).toInt();
        d.column = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        d.text = rest;
        d.kind = kindOfLocated(rest);
        return d;
    }
    return unplaced(line);
}

QList<Diagnostic> parseReport(const QString& report) {
    QList<Diagnostic> all;
    bool afterBanner = false;
    for (const QStringView raw : QStringView(report).split(u'\n')) {
        const QString line = withoutEscapes(raw.toString());
        if (isErrorBanner(line)) {
            afterBanner = true;
            continue;
        }
        std::optional<Diagnostic> d = parseDiagnosticLine(line);
        if (!d && afterBanner && !line.trimmed().isEmpty()) {
            // fteqcc's fatal message follows its banner: "Couldn't open file x.qc". Its
            // "Errors have occured" only sums up the errors already listed.
            if (!line.startsWith(QLatin1String("Errors have occur"), Qt::CaseInsensitive))
                d = Diagnostic{{}, 0, 0, line.trimmed(), Kind::Error};
        }
        if (!line.trimmed().isEmpty())
            afterBanner = false;
        // A compiler that meets one fault several times on a line says so several times.
        if (d && !all.contains(*d))
            all << *d;
    }
    std::stable_sort(all.begin(), all.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return int(a.kind) < int(b.kind);
    });
    return all;
}

QString programRefused(const QString& report) {
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:\S*/)?(?:sh|dash|bash)(?::\s*line)?(?::?\s*\d+)?:\s*(.+?):\s*)"
                       R"(Permission denied$)"));
    for (const QStringView raw : QStringView(report).split(u'\n')) {
        const QRegularExpressionMatch m = re.match(withoutEscapes(raw.toString()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

QString programNotFound(const QString& report) {
    for (const QStringView raw : QStringView(report).split(u'\n')) {
        const QRegularExpressionMatch m = shellNotFound().match(withoutEscapes(raw.toString()));
        if (!m.hasMatch())
            continue;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            if (!m.captured(i).isEmpty())
                return m.captured(i);
    }
    return {};
}

} // namespace tarven::compile
