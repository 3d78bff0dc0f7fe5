// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

// The text of a document as the server holds it, and the protocol's positions in it: a line
// and a character offset counted in the client's units (UTF-16 code units unless the client
// chose UTF-8). Lines end in CR LF, a lone CR or a lone LF, each one line break, as the editor
// and the symbol scanner count them.
namespace tarven::lsp {

enum class Encoding { Utf16, Utf8 };

struct Position {
    int line = 0;
    int character = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

Position positionFrom(const QJsonValue& value);
QJsonObject toJson(Position position);
QJsonObject rangeJson(Position start, Position end);

// The character offset in `line` of a column counted in QChars, and back; a column past the end
// of the line is its end.
int unitsOf(QStringView line, int column, Encoding encoding);
int columnOf(QStringView line, int units, Encoding encoding);

class Document {
public:
    Document() = default;
    explicit Document(QString text) { setText(std::move(text)); }

    void setText(QString text);
    const QString& text() const { return text_; }
    int lineCount() const { return int(starts_.size()); }
    // The line without its break.
    QStringView line(int line) const;
    // The offset in text() of a position; one past a line's end is its end, a line past the
    // last is the text's end.
    qsizetype offsetOf(Position position, Encoding encoding) const;
    Position positionOf(qsizetype offset, Encoding encoding) const;
    // A position from a scanner's line and column (both counted from 1, the column in QChars).
    Position fromColumn(int line, int column, Encoding encoding) const;
    // Replaces [start, end) with text, as an incremental change does.
    void replace(Position start, Position end, const QString& text, Encoding encoding);

private:
    // Appends the starts of the lines that begin in (from, end].
    void index(qsizetype from, qsizetype end);

    QString text_;
    QList<qsizetype> starts_{0}; // where each line starts
};

} // namespace tarven::lsp
