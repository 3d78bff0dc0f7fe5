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
        {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
        {"System", "DejaVu Sans", "Liberation Sans"},
        {"Tahoma", "DejaVu Sans", "Liberation Sans"},
        {"Arial", "Liberation Sans", "DejaVu Sans"},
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
