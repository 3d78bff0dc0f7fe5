// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A generated mod of 600 files and 240k lines (6 MB), every other file in the classic dialect
// and the others in FTEQCC's, made once a run in a temporary directory, for the benchmarks of
// the index and of the language server.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

constexpr int modFiles = 600;
constexpr int linesPerFile = 400;

// A classic file: frames, fields, constants, prototypes, functions with bodies.
inline QByteArray classicFile(int f) {
    QByteArray out;
    int lines = 0;
    auto add = [&](const QByteArray& line) {
        out += line + "\r\n";
        ++lines;
    };
    const QByteArray id = QByteArray::number(f);
    add("/*\r\n==============================\r\nfile " + id +
        "\r\n==============================\r\n*/");
    lines += 4;
    add("$frame stand1 stand2 stand3 stand4 run1 run2 run3 run4");
    for (int k = 0; lines < linesPerFile; ++k) {
        const QByteArray name = "Func" + id + "_" + QByteArray::number(k);
        add(".float fld" + id + "_" + QByteArray::number(k) + ";\t// a field");
        add("float CONST" + id + "_" + QByteArray::number(k) + " = " + QByteArray::number(k) + ";");
        add("void(entity targ, float damage) " + name + "_proto;");
        add("vector(vector v, float f) " + name + " =");
        add("{");
        add("\tlocal vector dir;");
        add("\tdir = normalize(v) * f;\t// scale it");
        add("\tif (self.health > 0) { bprint(\"}{ text \"); }");
        add("\tmakevectors (self.v_angle);");
        add("\ttraceline (self.origin, self.origin + v_forward*64, FALSE, self);");
        add("\t/* a block comment { */");
        add("\tT_Damage (trace_ent, self, self, 20);");
        add("\treturn dir;");
        add("};");
        add("");
    }
    return out;
}

// An FTEQCC file: #ifdef, classes with members and methods, enums, C-style functions.
inline QByteArray cStyleFile(int f) {
    QByteArray out;
    int lines = 0;
    auto add = [&](const QByteArray& line) {
        out += line + "\n";
        ++lines;
    };
    const QByteArray id = QByteArray::number(f);
    add("// file " + id);
    add("#ifdef SERVER");
    add("class CEnt" + id + " : entity {");
    add("\tfloat m_flHealth;");
    add("\tvector m_vecOrigin;");
    add("\tvirtual void(void) Respawn;");
    add("\tnonvirtual void Touch(entity other) { m_flHealth -= 1; }");
    add("};");
    add("#endif");
    add("enum { E" + id + "_A, E" + id + "_B = 4, E" + id + "_C };");
    add("void CEnt" + id + "::Respawn(void) {");
    add("\tm_flHealth = 100;");
    add("}");
    for (int k = 0; lines < linesPerFile; ++k) {
        const QByteArray name = "CFunc" + id + "_" + QByteArray::number(k);
        add("var float g" + id + "_" + QByteArray::number(k) + " = 0;");
        add("float " + name + "(float x, entity e) {");
        add("\tlocal float r = x * 2;");
        add("\tif (e.health > r) {");
        add("\t\tprint(sprintf(\"%d {\\n\", r));");
        add("\t}");
        add("\tfor (float i = 0; i < 4; i++) r += i;");
        add("\treturn r;\t// done");
        add("}");
        add("");
    }
    return out;
}

inline QTemporaryDir& mod() {
    static QTemporaryDir dir;
    static bool filled = false;
    if (!filled) {
        filled = true;
        QByteArray progs = "../progs.dat\r\n";
        for (int f = 0; f < modFiles; ++f) {
            const bool classic = f % 2 == 0;
            const QString name = QStringLiteral("%1/file%2.qc").arg(f % 10).arg(f);
            QDir(dir.path()).mkpath(QString::number(f % 10));
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(classic ? classicFile(f) : cStyleFile(f));
            progs += name.toLatin1() + "\r\n";
        }
        QFile list(dir.filePath(QStringLiteral("progs.src")));
        list.open(QIODevice::WriteOnly);
        list.write(progs);
    }
    return dir;
}

inline QStringList modFilePaths() {
    QStringList paths;
    for (int f = 0; f < modFiles; ++f)
        paths << mod().filePath(QStringLiteral("%1/file%2.qc").arg(f % 10).arg(f));
    return paths;
}

} // namespace
