// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/document.h"

#include "quakec/line_breaks.h"

#include <QJsonValue>
#include <algorithm>

namespace tarven::lsp {

Position positionFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    return {std::max(0, object.value(QLatin1String("line")).toInt()),
            std::max(0, object.value(QLatin1String("character")).toInt())};
}

QJsonObject toJson(Position position) {
    return {{QStringLiteral("line"), position.line},
            {QStringLiteral("character"), position.character}};
}

QJsonObject rangeJson(Position start, Position end) {
    return {{QStringLiteral("start"), toJson(start)}, {QStringLiteral("end"), toJson(end)}};
}

namespace {

int utf8Length(QStringView text, qsizetype at) {
    const char16_t c = text[at].unicode();
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return 4; // the pair counts once, at its first half
    if (QChar::isLowSurrogate(c) && at > 0 && text[at - 1].isHighSurrogate())
        return 0;
    return 3;
}

} // namespace

int unitsOf(QStringView line, int column, Encoding encoding) {
    const qsizetype end = std::clamp<qsizetype>(column, 0, line.size());
    if (encoding == Encoding::Utf16)
        return int(end);
    int units = 0;
    for (qsizetype i = 0; i < end; ++i)
        units += utf8Length(line, i);
    return units;
}

int columnOf(QStringView line, int units, Encoding encoding) {
    if (encoding == Encoding::Utf16) {
        qsizetype column = std::clamp<qsizetype>(units, 0, line.size());
        // Never between the halves of a pair.
        if (column > 0 && column < line.size() && line[column].isLowSurrogate() &&
            line[column - 1].isHighSurrogate())
            --column;
        return int(column);
    }
    int counted = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        const int length = utf8Length(line, i);
        if (counted + length > units)
            break;
        counted += length;
        ++i;
        if (length == 4)
            ++i;
    }
    return int(i);
}

void Document::setText(QString text) {
    text_ = std::move(text);
    starts_ = {0};
    index(0, text_.size());
}

void Document::index(qsizetype from, qsizetype end) {
    const char16_t* data = QStringView(text_).utf16();
    for (qsizetype i = quakec::findBreak(data, from, end); i < end;
         i = quakec::findBreak(data, i, end)) {
        i += quakec::breakLength(data, i, end);
        starts_.append(i);
    }
}

QStringView Document::line(int line) const {
    if (line < 0 || line >= starts_.size())
        return {};
    const qsizetype start = starts_[line];
    qsizetype end = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
    if (end > start && text_[end - 1] == u'\n')
        --end;
    if (end > start && text_[end - 1] == u'\r')
        --end;
    return QStringView(text_).mid(start, end - start);
}

qsizetype Document::offsetOf(Position position, Encoding encoding) const {
    if (position.line >= starts_.size())
        return text_.size();
    return starts_[position.line] + columnOf(line(position.line), position.character, encoding);
}

Position Document::positionOf(qsizetype offset, Encoding encoding) const {
    offset = std::clamp<qsizetype>(offset, 0, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const int lineNumber = int(after - starts_.begin()) - 1;
    const qsizetype column = offset - starts_[lineNumber];
    return {lineNumber, unitsOf(line(lineNumber), int(column), encoding)};
}

Position Document::fromColumn(int lineNumber, int column, Encoding encoding) const {
    const int at = std::max(0, lineNumber - 1);
    return {at, unitsOf(line(at), column - 1, encoding)};
}

void Document::replace(Position start, Position end, const QString& text, Encoding encoding) {
    const qsizetype from = offsetOf(start, encoding);
    const qsizetype to = std::max(from, offsetOf(end, encoding));
    auto lineAt = [this](qsizetype offset) {
        return int(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    };
    // The lines before the change keep their starts; a CR just before it may now pair with an
    // LF the change put first, so its line is indexed again.
    int first = lineAt(from);
    if (first > 0 && starts_[first] == from)
        --first;
    const int last = lineAt(to);
    const qsizetype delta = text.size() - (to - from);
    text_.replace(from, to - from, text);
    const qsizetype keptEnd = starts_[first];
    // The lines from the one after the change's last onwards keep their shape, moved by delta:
    // only the text up to there is indexed again (a keystroke in a file of 100k lines no longer
    // walks the rest of it).
    if (last + 2 < starts_.size()) {
        const qsizetype stopAt = starts_[last + 2] + delta;
        QList<qsizetype> tail = starts_.mid(last + 3);
        starts_.resize(first + 1);
        index(keptEnd, stopAt);
        for (qsizetype& at : tail)
            at += delta;
        starts_.append(tail);
    } else {
        starts_.resize(first + 1);
        index(keptEnd, text_.size());
    }
}

} // namespace tarven::lsp
