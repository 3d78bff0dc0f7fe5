// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text view read from outside, as a screen reader reads it: through its accessible text
// interface, the text and each character's weight and colour from attributes(). Any view
// whose interface gives Qt's attribute form reads the same way (Qt's own text controls, the
// editor's ScintillaEdit), so a picture read here compares across the two.
#include <QAccessible>
#include <QColor>
#include <QMap>
#include <QString>
#include <QWidget>
#include <vector>

namespace tarven::test {

struct Look {
    bool bold = false;
    QColor colour; // invalid: no colour of its own, the view's default
    bool operator==(const Look& other) const = default;
};

QAccessibleTextInterface* textInterfaceOf(const QWidget& view);

// One attributes() string ("name:value;" each) by name; values keep their quotes, escapes
// are undone.
QMap<QString, QString> parseAttributes(const QString& attributes);
Look lookOf(const QString& attributes);

// Every character's look in the interface's offsets, read run by run.
std::vector<Look> looksOf(const QWidget& view);

// The picture, one letter a character and "\n" for a line break (CR LF or LF): "." plain,
// "B" bold, in black or the default colour; "g" / "G" green; "b" / "U" blue; "?" any other.
QString pictureOf(const QWidget& view);

// The events a view sends while one of these lives (accessibility made active for it, as a
// screen reader makes it): inserts, removals and caret moves with their offsets and text.
class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type;
        int offset; // the caret's offset for a caret move
        QString text;
    };
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    std::vector<Event> of(QObject* object) const;
    void clear();

private:
    struct Recorded {
        QObject* object;
        Event event;
    };
    static void record(QAccessibleEvent* event);
    static AccessibleEvents* current_;
    std::vector<Recorded> events_;
    QAccessible::UpdateHandler previous_ = nullptr;
};

} // namespace tarven::test
