// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the find bar finds and replaces, on plain text: no widget, so every rule is tested alone.
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tarven::editor {

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

struct TextMatch {
    int start = 0;
    int length = 0;
    bool operator==(const TextMatch& other) const = default;
};

// One change of a text: `length` characters at `start` become `text`.
struct TextEdit {
    int start = 0;
    int length = 0;
    QString text;
    bool operator==(const TextEdit& other) const = default;
};

// A search ready to run, or the reason it cannot. Texts are searched with either line break
// ("\r\n" or "\n"): a pattern sees every line break as one "\n", so "$", "\n" and "." work the
// same in both, and the positions found are those of the text given.
class FindPattern {
public:
    FindPattern() = default;
    FindPattern(const QString& what, FindOptions options);

    const QString& what() const { return what_; }
    const FindOptions& options() const { return options_; }
    // False for an empty search and for a regular expression that does not compile.
    bool isValid() const;
    // Why a regular expression does not compile, with the place of the fault; empty otherwise.
    const QString& error() const { return error_; }

    // Every match, in order, none of them empty (an empty match of a regular expression, as
    // "^" or "x*" give, finds nothing a user could see or step to).
    QList<TextMatch> findAll(const QString& text) const;

    // The edits that replace every match lying wholly in [from, to) by `with`. A regular
    // expression's replacement may name its groups: \0 to \9, and \n, \t and \\.
    QList<TextEdit> replacements(const QString& text, const QString& with, int from = 0,
                                 int to = -1) const;

private:
    QString what_;
    FindOptions options_;
    QRegularExpression expression_;
    QString error_;
};

// The match to go to from the selection [start, start + length): when it is a match, the one
// after it (or before it); otherwise, going forward, the first that starts at or after `start`,
// going back, the last that starts before it; round the ends. -1 when there is none.
int nextMatch(const QList<TextMatch>& matches, int start, int length, bool forward);

// The match that is exactly [start, start + length), or -1.
int matchAt(const QList<TextMatch>& matches, int start, int length);

// The count a find bar shows: "3 of 17" for the third of seventeen, "17 found" when none of
// them is the current one, "not found" when there is none.
QString countText(int current, int total);

// The edits applied to a text, as an editor applies them one by one from the last to the first.
QString applyEdits(QString text, const QList<TextEdit>& edits);

// Comments the lines out with "// " at their least indentation, or, when every line that is
// not blank is commented already, takes the "//" (and one blank after it) off each of them.
// Blank lines stay as they are.
QStringList toggledLineComments(const QStringList& lines);

} // namespace tarven::editor
