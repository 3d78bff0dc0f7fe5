// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace tarven::navigation {

// A place in a file: line and column counted from 1.
struct Place {
    QString path;
    int line = 0;
    int column = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

// The places the editor left for a definition or a result, newest last; Alt+Left returns to
// them in turn. The oldest are forgotten past a limit, so a long session holds no more than
// a screenful.
class BackHistory {
public:
    void push(const Place& place) {
        // Going to the same place twice is one step back, not two.
        if (!places_.isEmpty() && places_.last() == place)
            return;
        places_.append(place);
        if (places_.size() > limit)
            places_.removeFirst();
    }
    std::optional<Place> pop() {
        if (places_.isEmpty())
            return std::nullopt;
        return places_.takeLast();
    }
    bool isEmpty() const { return places_.isEmpty(); }

private:
    static constexpr qsizetype limit = 100;
    QList<Place> places_;
};

} // namespace tarven::navigation
