// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fonts.h"

#include <QStringList>

namespace tarven {

void installFontSubstitutions() {
    static bool done = false;
    if (done)
        return;
    done = true;
    struct Substitution {
        const char* face;
        const char* first;
        const char* second;
    };
    static const Substitution table[] = {
#ifdef Q_OS_WIN
        // Used only where Windows lacks the face (wine): wine draws Liberation Sans without
        // its "!" ("&GO!" read "GO"), so DejaVu Sans comes first there. Windows itself has
        // both faces, and Microsoft Sans Serif is the outline form of MS Sans Serif.
        {"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans"},
        {"Arial", "DejaVu Sans", "Liberation Sans"},
#else
        {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
        {"Arial", "Liberation Sans", "DejaVu Sans"},
#endif
        {"System", "DejaVu Sans", "Liberation Sans"},
        {"Tahoma", "DejaVu Sans", "Liberation Sans"},
        {"Lucida Console", "DejaVu Sans Mono", "Liberation Mono"},
        {"Terminal", "DejaVu Sans Mono", "Liberation Mono"},
        {"Comic Sans MS", "Comic Neue", "DejaVu Sans"},
    };
    for (const Substitution& s : table) {
        QStringList faces;
        faces << QLatin1String(s.first) << QLatin1String(s.second);
        QFont::insertSubstitutions(QLatin1String(s.face), faces);
    }
}

QFont designFont(const QString& face, int points, Weight weight) {
    installFontSubstitutions();
    QFont font(face, points, weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    const bool fixed = face == QLatin1String("Lucida Console") || face == QLatin1String("Terminal");
    font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    if (fixed)
        font.setFixedPitch(true);
    return font;
}

} // namespace tarven
