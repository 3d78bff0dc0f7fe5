// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/accessible_text.h"

// Qt's own accessibility tests turn it on the same way: the platform plugin's switch, which a
// screen reader's bridge flips, is the only one that makes QAccessible::isActive() true.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace tarven::test {

namespace {

void setActive(bool active) {
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

} // namespace

QAccessibleTextInterface* textInterfaceOf(const QWidget& view) {
    // Reading changes nothing of the view; Qt asks for a plain object all the same.
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&view));
    return accessible != nullptr ? accessible->textInterface() : nullptr;
}

QMap<QString, QString> parseAttributes(const QString& attributes) {
    QMap<QString, QString> out;
    QString name;
    QString value;
    bool inValue = false;
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        const QChar c = attributes.at(i);
        if (c == u'\\' && i + 1 < attributes.size()) {
            (inValue ? value : name) += attributes.at(++i);
        } else if (c == u':' && !inValue) {
            inValue = true;
        } else if (c == u';') {
            out.insert(name, value);
            name.clear();
            value.clear();
            inValue = false;
        } else {
            (inValue ? value : name) += c;
        }
    }
    return out;
}

Look lookOf(const QString& attributes) {
    const QMap<QString, QString> parsed = parseAttributes(attributes);
    Look look;
    look.bold = parsed.value(QStringLiteral("font-weight")) == QLatin1String("bold");
    const QString colour = parsed.value(QStringLiteral("color"));
    if (colour.startsWith(QLatin1String("rgb(")) && colour.endsWith(u')')) {
        const QStringList parts = colour.mid(4, colour.size() - 5).split(u',');
        if (parts.size() == 3)
            look.colour = QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    }
    return look;
}

std::vector<Look> looksOf(const QWidget& view) {
    QAccessibleTextInterface* text = textInterfaceOf(view);
    if (text == nullptr)
        return {};
    const int count = text->characterCount();
    std::vector<Look> looks(static_cast<std::size_t>(count));
    for (int offset = 0; offset < count;) {
        int start = -1;
        int end = -1;
        const Look look = lookOf(text->attributes(offset, &start, &end));
        // A run that does not move on would read forever: take one character.
        end = std::max(end, offset + 1);
        for (int at = offset; at < std::min(end, count); ++at)
            looks[static_cast<std::size_t>(at)] = look;
        offset = end;
    }
    return looks;
}

QString pictureOf(const QWidget& view) {
    QAccessibleTextInterface* interface = textInterfaceOf(view);
    if (interface == nullptr)
        return {};
    const QString text = interface->text(0, interface->characterCount());
    const std::vector<Look> looks = looksOf(view);
    const QColor black(0, 0, 0);
    const QColor green(0, 128, 0);
    const QColor blue(0, 0, 255);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (text.at(i) == u'\n') {
            out += u'\n';
            continue;
        }
        const Look& look = looks.at(static_cast<std::size_t>(i));
        if (!look.colour.isValid() || look.colour == black)
            out += look.bold ? u'B' : u'.';
        else if (look.colour == green)
            out += look.bold ? u'G' : u'g';
        else if (look.colour == blue)
            out += look.bold ? u'U' : u'b';
        else
            out += u'?';
    }
    return out;
}

AccessibleEvents* AccessibleEvents::current_ = nullptr;

AccessibleEvents::AccessibleEvents() {
    current_ = this;
    previous_ = QAccessible::installUpdateHandler(&AccessibleEvents::record);
    setActive(true);
}

AccessibleEvents::~AccessibleEvents() {
    setActive(false);
    QAccessible::installUpdateHandler(previous_);
    current_ = nullptr;
}

void AccessibleEvents::record(QAccessibleEvent* event) {
    if (current_ == nullptr)
        return;
    Event recorded{event->type(), -1, {}};
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        recorded.offset = inserted->changePosition();
        recorded.text = inserted->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        recorded.offset = removed->changePosition();
        recorded.text = removed->textRemoved();
        break;
    }
    case QAccessible::TextCaretMoved:
        recorded.offset = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    default:
        return;
    }
    current_->events_.push_back({event->object(), recorded});
}

std::vector<AccessibleEvents::Event> AccessibleEvents::of(QObject* object) const {
    std::vector<Event> out;
    for (const Recorded& recorded : events_)
        if (recorded.object == object)
            out.push_back(recorded.event);
    return out;
}

void AccessibleEvents::clear() {
    events_.clear();
}

} // namespace tarven::test
