// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/follow_plan.h"

#include <QRegularExpression>

namespace tarven::compile {

namespace {

// Position of the first '>' outside double quotes, -1 when none.
qsizetype firstRedirect(const QString& line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'>' && !quoted)
            return i;
    }
    return -1;
}

} // namespace

QString redirectTarget(const QString& line) {
    qsizetype at = firstRedirect(line);
    if (at < 0 || (at > 0 && line.at(at - 1) == u'2'))
        return {};
    ++at;
    if (at < line.size() && line.at(at) == u'>')
        ++at; // ">>" appends to the same file
    QString rest = line.mid(at).trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        return close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    }
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[\\s<>|&]")));
    return end < 0 ? rest : rest.left(end);
}

QString withErrorStream(const QString& line) {
    if (redirectTarget(line).isEmpty() || line.contains(QLatin1String("2>")))
        return line;
    QString joined = line;
    while (joined.endsWith(u' ') || joined.endsWith(u'\t'))
        joined.chop(1);
    return joined + QStringLiteral(" 2>&1");
}

FollowPlan followPlan(const QByteArray& scriptBytes) {
    FollowPlan plan;
    QList<shell::BatchStep> read;
    for (const QString& line : shell::batchLines(scriptBytes))
        read << shell::readBatchLine(line);
    for (const shell::BatchStep& step : read) {
        if (step.kind == shell::BatchStep::Run && plan.report.isEmpty()) {
            plan.report = redirectTarget(step.argument);
            if (!plan.report.isEmpty()) {
                const QString word = step.argument.trimmed().section(u' ', 0, 0);
                plan.compiler = word.section(u'>', 0, 0);
            }
        }
    }
    for (shell::BatchStep step : read) {
        if (step.kind == shell::BatchStep::Edit && !plan.report.isEmpty() &&
            step.argument == plan.report)
            continue;
        if (step.kind == shell::BatchStep::Run)
            step.argument = withErrorStream(step.argument);
        plan.steps << step;
    }
    return plan;
}

} // namespace tarven::compile
