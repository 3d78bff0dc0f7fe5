// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated QuakeC for tests and benchmarks: function definitions with their comment headers,
// prototypes, fields, globals, line and block comments, strings holding comment markers, type
// words in capitals and inside longer words. Deterministic for a given seed.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tarven::test {

inline QString generatedQuakeC(int lines, quint32 seed = 1) {
    QRandomGenerator random(seed);
    static const QStringList types = {QStringLiteral("void"), QStringLiteral("float"),
                                      QStringLiteral("entity"), QStringLiteral("vector"),
                                      QStringLiteral("string")};
    // Entries are picked independently, so braces need not balance. Two of them hold line breaks
    // of their own: the "else" entry makes two lines and the multi-line comment three.
    static const QStringList bodies = {
        QStringLiteral("\tlocal\tvector\tsource, org;"),
        QStringLiteral("\tmakevectors (self.v_angle);\t// aim where the player looks"),
        QStringLiteral("\tsource = self.origin + '0 0 16';"),
        QStringLiteral("\ttraceline (source, source + v_forward*64, FALSE, self);"),
        QStringLiteral("\tif (trace_fraction == 1.0)"),
        QStringLiteral("\t\treturn;"),
        QStringLiteral("\torg = trace_endpos - v_forward*4;"),
        QStringLiteral("\tif (trace_ent.takedamage)"),
        QStringLiteral("\t{"),
        QStringLiteral("\t\tSpawnBlood (org, '0 0 0', 20);"),
        QStringLiteral("\t\tT_Damage (trace_ent, self, self, 20);"),
        QStringLiteral("\t}"),
        QStringLiteral("\telse\n\t{\t// hit wall"),
        QStringLiteral("\t\tsound (self, CHAN_WEAPON, \"player/axhit2.wav\", 1, ATTN_NORM);"),
        QStringLiteral("\t\tbprint (\"http://example/ \"); /* a block comment */"),
        QStringLiteral("\tself.think = SUB_Remove; self.nextthink = time + 0.1;"),
        QStringLiteral("\tlocal entity e; local string s; local float f = 0;"),
        QStringLiteral("\tif (self.health <= 0) // avoid the FLOAT check"),
        QStringLiteral("\t/* multi-line\n\t   comment with // inside\n\t*/"),
        QStringLiteral("\tself.classname = \"Vector/*not*/\";"),
    };
    QStringList out;
    int function = 0;
    // This counts entries, not lines. An entry makes at least one line, so the joined text is
    // never too short for the cut below.
    while (out.size() < lines) {
        const QString name = QStringLiteral("W_Function%1").arg(function++);
        // Values 3 to 5 add nothing, so about half of the functions have no header, globals or
        // prototype before them.
        switch (random.bounded(6)) {
        case 0:
            out << QStringLiteral("/*") << QStringLiteral("==========") << name
                << QStringLiteral("==========") << QStringLiteral("*/");
            break;
        case 1:
            out << QStringLiteral(".float\t%1_field;").arg(name)
                << QStringLiteral("float %1_global = 3;\t// a global").arg(name);
            break;
        case 2:
            out << QStringLiteral("%1(entity targ) %2;").arg(types.at(random.bounded(5)), name);
            break;
        default:
            break;
        }
        const QString type = types.at(random.bounded(5));
        // The empty gap puts the type directly against the parenthesis, as in "void(entity targ",
        // so a type word is also met without white space after it.
        const QString gap =
            QStringList{QString(), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("  ")}
                .at(random.bounded(4));
        out << QStringLiteral("%1%2(entity targ, float damage) %3 =").arg(type, gap, name)
            << QStringLiteral("{");
        // Gives 3 to 16 body entries.
        const int length = 3 + random.bounded(14);
        for (int i = 0; i < length; ++i)
            out << bodies.at(random.bounded(bodies.size()));
        out << QStringLiteral("};") << QString();
    }
    QString text = out.join(u'\n');
    // Bodies may hold line breaks: cut to the asked number of lines.
    qsizetype at = -1;
    for (int i = 0; i < lines; ++i) {
        // Starting from -1, each pass moves to the next line break, so after the loop at is the
        // break that ends the last wanted line.
        at = text.indexOf(u'\n', at + 1);
        // Joining puts breaks only between entries: 7 single-line entries have 6 breaks, so when 7
        // lines are asked for the seventh search fails and the missing break is added.
        if (at < 0)
            return text + u'\n';
    }
    // Keeps the final break; for 0 lines at is still -1 and the result is empty.
    return text.left(at + 1);
}

} // namespace tarven::test
