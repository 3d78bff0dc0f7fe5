// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/script_lines.h"

#include "platform/error.h"
#include "platform/shell/command_interpreter.h"
#include "platform/text/text_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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
    return {command + QStringLiteral("> ") + commanderLog,
            QStringLiteral("notepad ") + commanderLog};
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

namespace {

// A text shown in a message: the control characters that would break its line made visible.
QString shownText(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u'?';
    return text;
}

bool breaksTheLine(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace

void checkQuotedPath(const QString& script, const QString& path) {
    auto refuse = [&](const QString& why) {
        throw TarvenError(QStringLiteral("Cannot write %1: the name \"%2\" %3")
                              .arg(script, shownText(path), why));
    };
    if (breaksTheLine(path))
        refuse(QStringLiteral("holds a line break"));
    for (const QChar c : path)
        if (c.unicode() < 0x20)
            refuse(QStringLiteral("holds a control character"));
#ifdef Q_OS_WIN
    // The Windows interpreter expands %NAME% inside quotes too.
    if (path.contains(u'%') || path.contains(u'"'))
        refuse(QStringLiteral("holds a character the command interpreter reads itself"));
#else
    // The stand-in interpreter must read the very name back from the line.
    const QStringList lines =
        script == gonotepadBatch ? gonotepadScript(path) : goshellScript(path);
    if (lines.size() != 1 || shell::readBatchLine(lines.first()).argument != path)
        refuse(QStringLiteral("cannot be passed whole in a script line"));
#endif
}

namespace {

// A symbolic link or a second hard link under the name is removed: the write that follows
// makes a regular file of the program's own.
void removeLinkAt(const QString& name) {
    bool shared = QFileInfo(name).isSymLink();
#ifdef Q_OS_UNIX
    struct stat st {};
    if (!shared && ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode))
        shared = st.st_nlink > 1;
#endif
    if (shared && !QFile::remove(name))
        throw TarvenError(QStringLiteral("Cannot write %1: it is a link to another file, and the "
                                         "link cannot be removed")
                              .arg(name));
}

} // namespace

void claimOwnFile(const QString& name) {
    removeLinkAt(name);
    const QFileInfo info(name);
    if (info.exists() && !info.isFile())
        throw TarvenError(
            QStringLiteral("Cannot write %1: it is not a regular file; remove it or rename it")
                .arg(name));
}

void writeScript(const QString& name, const QStringList& lines) {
    for (const QString& line : lines)
        if (breaksTheLine(line))
            throw TarvenError(QStringLiteral("Cannot write %1: the line \"%2\" holds a line break")
                                  .arg(name, shownText(line)));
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
    // Anything else that is no regular file is refused by the write, with its reason.
    removeLinkAt(name);
    text::replaceFile(name, scriptBytes(lines));
}

} // namespace tarven::launch
