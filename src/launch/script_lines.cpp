#include "launch/script_lines.h"

#include "platform/error.h"
#include "platform/text/text_file.h"

namespace tarven::launch {

QString drivePart(const QString& path) {
    if (path.size() >= 2 && path.at(1) == u':')
        return path.left(2);
    if (!path.startsWith(QStringLiteral("\\\\")))
        return {};
    // "\\server\share": up to the backslash that ends the share name, which is left out.
    const qsizetype serverEnd = path.indexOf(u'\\', 2);
    const qsizetype shareEnd = serverEnd < 0 ? -1 : path.indexOf(u'\\', serverEnd + 1);
    QString part = shareEnd < 0 ? path : path.left(shareEnd);
    if (part.size() > 2 && part.endsWith(u'\\'))
        part.chop(1);
    return part;
}

QStringList qccScript() {
    return {QStringLiteral("fastqcc > log"), QStringLiteral("notepad log ")};
}

QStringList goqccScript(const QString& nameqcc, const QString& argqcc) {
    QString line = nameqcc;
    if (!argqcc.isEmpty())
        line += u' ' + argqcc;
    line += QStringLiteral(" > log");
    return {line, QStringLiteral("notepad log ")};
}

QStringList goquakeScript(const GameSettings& s) {
    return {drivePart(s.quakepath), QStringLiteral("cd ") + s.quakepath,
            s.namequake + QStringLiteral(" -game ") + s.namemod + u' ' + s.argquake};
}

QStringList gocmdScript(const QString& command) {
    return {command + QStringLiteral("> commanderlog"), QStringLiteral("notepad commanderlog")};
}

QStringList gonotepadScript(const QString& path) {
    if (path.isEmpty())
        return {QStringLiteral("notepad ")};
    return {QStringLiteral("notepad \"") + path + u'"'};
}

QStringList goshellScript(const QString& path) {
    if (path.isEmpty())
        return {QStringLiteral("start ")};
    return {QStringLiteral("start \"\" \"") + path + u'"'};
}

QByteArray scriptBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += text::encodeWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

void writeScript(const QString& name, const QStringList& lines) {
    // A character the code page lacks would be written as '?', which the interpreter reads as a
    // wildcard: "del \u2713*.bak" would become "del ?*.bak". Such a script is not written at all.
    for (const QString& line : lines) {
        if (text::decodeWindows1252(text::encodeWindows1252(line)) == line)
            continue;
        for (const char32_t code : line.toUcs4()) {
            const QString c = QString::fromUcs4(&code, 1);
            if (text::decodeWindows1252(text::encodeWindows1252(c)) != c)
                throw TarvenError(QStringLiteral("Cannot write %1: \"%2\" has no Windows-1252 code")
                                      .arg(name, c));
        }
        throw TarvenError(
            QStringLiteral("Cannot write %1: the text has no Windows-1252 code").arg(name));
    }
    text::replaceFile(name, scriptBytes(lines));
}

} // namespace tarven::launch
