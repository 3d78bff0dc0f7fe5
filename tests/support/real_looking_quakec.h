// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// QuakeC shaped like the large files of real mods (a bot's or a weapons file): long comment
// headers in prose, fields and globals with trailing comments, functions of nested ifs, loops
// and long prints, lines of about 70 characters on average. Deterministic for a given seed.
// realLookingQuakeC(274 * 1024) gives about 4,000 lines, the size of the largest files known.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tarven::test {

// Size is measured in QString characters, which equals bytes here because all the text is ASCII. A
// size of 0 gives an empty string.
inline QString realLookingQuakeC(qsizetype bytes, quint32 seed = 7) {
    QRandomGenerator random(seed);
    // Each entry is a line comment of its own, so any selection in any order remains valid comment
    // text. One holds the type word "entity" inside a comment.
    static const QStringList prose = {
        QStringLiteral(
            "// The bot looks for the nearest item it can reach and walks there, unless"),
        QStringLiteral(
            "// an enemy is in sight; then it turns to face it and picks its best weapon."),
        QStringLiteral(
            "// Called every frame from PlayerPreThink while the bot is alive and not in"),
        QStringLiteral("// an intermission. Keep it cheap: it runs for every bot on the server."),
        QStringLiteral("//   self   the bot        other  the entity touched, world when none"),
        QStringLiteral(
            "// Returns TRUE when a route was found; the route is stored in self.goalentity."),
        QStringLiteral(
            "// NOTE: traceline costs a lot on big maps, so the checks are spread over frames."),
    };
    // Fields, globals and prototypes, with tabs before the trailing comments and type words inside
    // parameter lists.
    static const QStringList declarations = {
        QStringLiteral(".entity\tgoalentity, movetarget;\t// where the bot walks to, and through"),
        QStringLiteral(
            ".float\tsearch_time, pain_finished;\t// the next route search; end of the pain"),
        QStringLiteral(".vector\tlast_origin;\t\t\t\t// where the bot stood when it last checked"),
        QStringLiteral("float\tbot_count, bot_skill = 2;\t// how many bots, and how good they are"),
        QStringLiteral("string\tbot_names = \"Ranger Sarge Grunt Phantom\";\t// picked in order"),
        QStringLiteral(
            "void(entity targ, entity inflictor, entity attacker, float damage) T_Damage;"),
        QStringLiteral("float(entity targ, entity inflictor) CanDamage;"),
    };
    // No entry holds a real line break: the doubled backslash before n leaves a backslash and an n
    // in the QuakeC string. One append is therefore one line. Some entries are there for the
    // colouring, such as the string with both "Vector" and a comment marker. Braces are drawn like
    // any other line and need not balance.
    static const QStringList statements = {
        QStringLiteral(
            "\tif (self.enemy != world && visible (self.enemy) && self.enemy.health > 0)"),
        QStringLiteral("\t\tself.ideal_yaw = vectoyaw (self.enemy.origin - self.origin);"),
        QStringLiteral("\t\tChangeYaw ();\t// turn a little towards the enemy each frame"),
        QStringLiteral("\tmakevectors (self.v_angle);"),
        QStringLiteral(
            "\ttraceline (self.origin + '0 0 22', self.origin + v_forward * 256, FALSE, self);"),
        QStringLiteral("\tif (trace_fraction < 1 && trace_ent.takedamage == DAMAGE_AIM)"),
        QStringLiteral("\t{"),
        QStringLiteral("\t}"),
        QStringLiteral(
            "\t\tbprint (self.netname); bprint (\" picked up the rocket launcher\\n\");"),
        QStringLiteral("\t\tsound (self, CHAN_WEAPON, \"weapons/rocket1i.wav\", 1, ATTN_NORM);"),
        QStringLiteral("\tlocal\tentity\thead, best;\tlocal float dist, bestdist;"),
        QStringLiteral("\thead = findradius (self.origin, 1000);"),
        QStringLiteral("\twhile (head)"),
        QStringLiteral(
            "\t\tdist = vlen (head.origin - self.origin);\t/* straight line, not the route */"),
        QStringLiteral("\t\tif (dist < bestdist && head.classname == \"item_health\")"),
        QStringLiteral("\t\t\tbestdist = dist; best = head;"),
        QStringLiteral("\t\thead = head.chain;"),
        QStringLiteral("\tself.nextthink = time + 0.1; self.think = bot_think;"),
        QStringLiteral(
            "\tif (self.flags & FL_ONGROUND) self.velocity = self.velocity + v_forward * 20;"),
        QStringLiteral("\telse"),
        QStringLiteral("\t\treturn FALSE;"),
        QStringLiteral(
            "\tsprint (self, \"You need the Vector Launcher for that // not here\\n\");"),
        QStringLiteral("\tself.weapon = W_BestWeapon (); W_SetCurrentAmmo ();"),
        QStringLiteral("\t// check again later: the route may open when a door moves"),
    };
    // The parameter list is part of the type here, so a definition reads "void() bot_Routine0 =".
    static const QStringList types = {QStringLiteral("void()"), QStringLiteral("float()"),
                                      QStringLiteral("entity()"), QStringLiteral("void(entity e)"),
                                      QStringLiteral("float(vector org, float range)")};
    QString text;
    // Room for the requested size and a little of the overshoot; the string still grows by itself
    // when the last function is longer.
    text.reserve(bytes + 256);
    int function = 0;
    // Tested only between functions: at one character below the size, a further whole function is
    // still added.
    while (text.size() < bytes) {
        const QString name = QStringLiteral("bot_Routine%1").arg(function++);
        // About one function in three gets this five-line block comment with its name.
        if (random.bounded(3) == 0) {
            text += QStringLiteral("/*\n==============================\n") + name +
                    QStringLiteral("\n==============================\n*/\n");
        }
        // n is drawn once, in the initialiser; a draw in the condition would be repeated on every
        // pass and alter both the length and the rest of the sequence. This gives 1 to 4 comment
        // lines, and repeats are possible.
        for (int i = 0, n = 1 + random.bounded(4); i < n; ++i)
            text += prose.at(random.bounded(prose.size())) + u'\n';
        // 0 to 3 declarations, so some functions have none. The bound is the table's own size, so
        // an added entry is picked without a change here.
        for (int i = 0, n = random.bounded(4); i < n; ++i)
            text += declarations.at(random.bounded(declarations.size())) + u'\n';
        text += types.at(random.bounded(types.size())) + u' ' + name + QStringLiteral(" =\n{\n");
        // 6 to 29 statements between the braces.
        for (int i = 0, n = 6 + random.bounded(24); i < n; ++i)
            text += statements.at(random.bounded(statements.size())) + u'\n';
        // The blank line separates this function from the next and also ends the whole text.
        text += QStringLiteral("};\n\n");
    }
    return text;
}

} // namespace tarven::test
