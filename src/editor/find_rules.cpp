// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/find_rules.h"

#include <algorithm>
#include <vector>

namespace tarven::editor {

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The text with each "\r\n" as "\n", and the way back to the positions of the text given.
struct PlainText {
    explicit PlainText(const QString& text) {
        if (!text.contains(u'\r')) {
            plain = text;
            return;
        }
        plain.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                carriageReturns.push_back(int(plain.size()));
                continue;
            }
            plain.append(text[i]);
        }
    }
    // A place between characters of the plain text, in the text given: before the "\r" of a
    // line break that the plain text's place is before.
    int original(int position) const {
        const auto before =
            std::lower_bound(carriageReturns.begin(), carriageReturns.end(), position);
        return position + int(before - carriageReturns.begin());
    }

    QString plain;
    // The plain positions of the "\n"s that had a "\r" before them.
    std::vector<int> carriageReturns;
};

// Each match of the pattern in the plain text that the whole-word rule lets through.
template <typename Found>
void eachMatch(const QRegularExpression& expression, bool wholeWord, const QString& plain,
               Found&& found) {
    QRegularExpressionMatchIterator it = expression.globalMatch(plain);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int start = int(match.capturedStart());
        const int end = int(match.capturedEnd());
        if (end == start)
            continue;
        if (wholeWord && ((start > 0 && isWordCharacter(plain[start - 1])) ||
                          (end < plain.size() && isWordCharacter(plain[end]))))
            continue;
        found(match, start, end);
    }
}

// A regular expression's replacement with its groups put in.
QString expanded(const QString& with, const QRegularExpressionMatch& match) {
    QString out;
    out.reserve(with.size());
    for (qsizetype i = 0; i < with.size(); ++i) {
        const QChar c = with[i];
        if (c != u'\\' || i + 1 == with.size()) {
            out.append(c);
            continue;
        }
        const QChar next = with[++i];
        if (next.isDigit() && next.digitValue() >= 0 && next.digitValue() <= 9)
            out.append(match.captured(next.digitValue()));
        else if (next == u'n')
            out.append(u'\n');
        else if (next == u't')
            out.append(u'\t');
        else if (next == u'\\')
            out.append(u'\\');
        else {
            out.append(c);
            out.append(next);
        }
    }
    return out;
}

} // namespace

FindPattern::FindPattern(const QString& what, FindOptions options)
    : what_(what), options_(options) {
    if (what.isEmpty())
        return;
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    expression_ = QRegularExpression(
        options.regularExpression ? what : QRegularExpression::escape(what), flags);
    if (!expression_.isValid())
        error_ = QStringLiteral("%1 at %2")
                     .arg(expression_.errorString())
                     .arg(expression_.patternErrorOffset() + 1);
}

bool FindPattern::isValid() const {
    return !what_.isEmpty() && error_.isEmpty();
}

QList<TextMatch> FindPattern::findAll(const QString& text) const {
    QList<TextMatch> matches;
    if (!isValid())
        return matches;
    const PlainText plain(text);
    eachMatch(expression_, options_.wholeWord, plain.plain,
              [&](const QRegularExpressionMatch&, int start, int end) {
                  const int from = plain.original(start);
                  matches.append({from, plain.original(end) - from});
              });
    return matches;
}

QList<TextEdit> FindPattern::replacements(const QString& text, const QString& with, int from,
                                          int to) const {
    QList<TextEdit> edits;
    if (!isValid())
        return edits;
    if (to < 0)
        to = int(text.size());
    const PlainText plain(text);
    eachMatch(expression_, options_.wholeWord, plain.plain,
              [&](const QRegularExpressionMatch& match, int start, int end) {
                  const int first = plain.original(start);
                  const int last = plain.original(end);
                  if (first < from || last > to)
                      return;
                  edits.append({first, last - first,
                                options_.regularExpression ? expanded(with, match) : with});
              });
    return edits;
}

int nextMatch(const QList<TextMatch>& matches, int start, int length, bool forward) {
    if (matches.isEmpty())
        return -1;
    const int count = int(matches.size());
    const int current = matchAt(matches, start, length);
    if (current >= 0)
        return ((current + (forward ? 1 : -1)) % count + count) % count;
    const auto after = std::lower_bound(
        matches.begin(), matches.end(), start,
        [](const TextMatch& match, int position) { return match.start < position; });
    const int index = int(after - matches.begin());
    if (forward)
        return index == count ? 0 : index;
    return index == 0 ? count - 1 : index - 1;
}

int matchAt(const QList<TextMatch>& matches, int start, int length) {
    const auto at = std::lower_bound(
        matches.begin(), matches.end(), start,
        [](const TextMatch& match, int position) { return match.start < position; });
    if (at != matches.end() && at->start == start && at->length == length)
        return int(at - matches.begin());
    return -1;
}

QString countText(int current, int total) {
    if (total <= 0)
        return QStringLiteral("not found");
    if (current < 0)
        return QStringLiteral("%1 found").arg(total);
    return QStringLiteral("%1 of %2").arg(current + 1).arg(total);
}

QString applyEdits(QString text, const QList<TextEdit>& edits) {
    for (qsizetype i = edits.size(); i-- > 0;)
        text.replace(edits[i].start, edits[i].length, edits[i].text);
    return text;
}

QStringList toggledLineComments(const QStringList& lines) {
    auto indentation = [](const QString& line) {
        qsizetype i = 0;
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        return i;
    };
    auto blank = [&](const QString& line) {
        return indentation(line) == line.size();
    };
    bool allCommented = true;
    bool anyText = false;
    qsizetype least = -1;
    for (const QString& line : lines) {
        if (blank(line))
            continue;
        anyText = true;
        const qsizetype indent = indentation(line);
        least = least < 0 ? indent : std::min(least, indent);
        if (QStringView(line).mid(indent, 2) != u"//")
            allCommented = false;
    }
    if (!anyText)
        return lines;
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines) {
        if (blank(line)) {
            out.append(line);
            continue;
        }
        QString changed = line;
        if (allCommented) {
            const qsizetype at = indentation(line);
            const qsizetype length = at + 2 < line.size() && line[at + 2] == u' ' ? 3 : 2;
            changed.remove(at, length);
        } else {
            changed.insert(least, QStringLiteral("// "));
        }
        out.append(changed);
    }
    return out;
}

} // namespace tarven::editor
