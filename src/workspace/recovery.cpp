// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/recovery.h"

#include "platform/error.h"
#include "platform/text/private_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <algorithm>

namespace tarven::workspace {

namespace {

const QString part = QStringLiteral("recovery");
const QString suffix = QStringLiteral(".recovery");
const QByteArray magic = "TARVEN RECOVERY 1\n";

QString kindName(RecoveryKind kind) {
    switch (kind) {
    case RecoveryKind::Editor:
        return QStringLiteral("editor");
    case RecoveryKind::ManMemo:
        return QStringLiteral("man");
    case RecoveryKind::SnippetMemo:
        return QStringLiteral("snip");
    }
    return {};
}

bool kindFromName(const QByteArray& name, RecoveryKind& kind) {
    for (RecoveryKind k : {RecoveryKind::Editor, RecoveryKind::ManMemo, RecoveryKind::SnippetMemo})
        if (name == kindName(k).toLatin1()) {
            kind = k;
            return true;
        }
    return false;
}

// The copy's name: the session, the kind and the key of the file's full path, so the copies of
// one file are found by name alone.
QString nameFor(const QString& session, RecoveryKind kind, const QString& filePath) {
    return session + u'.' + kindName(kind) + u'.' +
           (filePath.isEmpty() ? QStringLiteral("none") : text::pathKey(filePath)) + suffix;
}

QByteArray encodedPath(const QString& path) {
    return QFile::encodeName(path).toPercentEncoding("/\\:");
}

QString decodedPath(const QByteArray& bytes) {
    return QFile::decodeName(QByteArray::fromPercentEncoding(bytes));
}

QStringList linesOf(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

RecoverySession::RecoverySession() : id_(QUuid::createUuid().toString(QUuid::Id128).left(16)) {
}

RecoverySession::~RecoverySession() {
    const QMutexLocker locker(&mutex_);
    if (!keepOnExit_)
        for (const QString& copy : std::as_const(kept_))
            QFile::remove(copy);
    // The locks go with their objects (QLockFile removes its file).
}

bool RecoverySession::holds(RecoveryKind kind) const {
    const QMutexLocker locker(&mutex_);
    return kept_.contains(int(kind));
}

QString RecoverySession::copyPathOf(RecoveryKind kind) const {
    const QMutexLocker locker(&mutex_);
    return kept_.value(int(kind));
}

void RecoverySession::setKeepOnExit(bool keep) {
    const QMutexLocker locker(&mutex_);
    keepOnExit_ = keep;
}

void RecoverySession::lockBeside(const QString& copyPath) {
    const QString directory = QFileInfo(copyPath).absolutePath();
    if (locks_.contains(directory))
        return;
    auto lock =
        std::make_shared<QLockFile>(QDir(directory).filePath(id_ + QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        locks_.insert(directory, lock);
}

void RecoverySession::keep(RecoveryKind kind, const QString& filePath, const QString& directory,
                           const QString& text) {
    RecoveredText copy;
    copy.kind = kind;
    copy.filePath = filePath;
    copy.directory = directory;
    copy.written = QDateTime::currentDateTimeUtc();
    copy.text = text;
    const QString name = nameFor(id_, kind, filePath);
    // Written unguarded: a window asking what is held does not wait for the disk.
    const QString path =
        text::writePrivateFile(part, name, recoveryBytes(copy), text::PrivateName::Replace);
    const QMutexLocker locker(&mutex_);
    lockBeside(path);
    const QString before = kept_.value(int(kind));
    // The copy of another file (the editor switched files) is this one's no longer.
    if (!before.isEmpty() && before != path)
        QFile::remove(before);
    kept_.insert(int(kind), path);
}

void RecoverySession::drop(RecoveryKind kind) {
    const QMutexLocker locker(&mutex_);
    const QString copy = kept_.take(int(kind));
    if (!copy.isEmpty())
        QFile::remove(copy);
}

QList<RecoveredText> RecoverySession::find(const QString& namePart, QStringList* refused) const {
    QList<RecoveredText> found;
    for (const QString& path : text::privateEntries(part, QString())) {
        const QString name = QFileInfo(path).fileName();
        if (!name.endsWith(suffix) || (!namePart.isEmpty() && !name.endsWith(namePart)))
            continue;
        const QString session = name.section(u'.', 0, 0);
        if (session == id_ || session.isEmpty())
            continue;
        // A session still running holds its lock: its copies are its own to settle.
        QLockFile lock(QFileInfo(path).dir().filePath(session + QStringLiteral(".lock")));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        try {
            RecoveredText copy = parseRecoveryBytes(text::readPrivateFile(path));
            copy.copyPath = path;
            found << copy;
        } catch (const TarvenError& error) {
            if (refused)
                *refused << error.message();
        }
    }
    std::sort(found.begin(), found.end(),
              [](const RecoveredText& a, const RecoveredText& b) { return a.written > b.written; });
    return found;
}

QList<RecoveredText> RecoverySession::leftOver(QStringList* refused) const {
    return find(QString(), refused);
}

QList<RecoveredText> RecoverySession::leftOverFor(RecoveryKind kind,
                                                  const QString& filePath) const {
    const QString whole = nameFor(QString(), kind, filePath);
    return find(whole, nullptr);
}

void RecoverySession::remove(const RecoveredText& copy) {
    QFile::remove(copy.copyPath);
}

QByteArray recoveryBytes(const RecoveredText& copy) {
    QByteArray out = magic;
    out += "kind " + kindName(copy.kind).toLatin1() + '\n';
    out += "file " + encodedPath(copy.filePath) + '\n';
    out += "directory " + encodedPath(copy.directory) + '\n';
    out += "written " + copy.written.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    out += '\n';
    out += copy.text.toUtf8();
    return out;
}

RecoveredText parseRecoveryBytes(const QByteArray& bytes) {
    auto refuse = [] {
        throw TarvenError(QStringLiteral("not a recovery copy"));
    };
    if (!bytes.startsWith(magic))
        refuse();
    const qsizetype end = bytes.indexOf("\n\n", magic.size() - 1);
    if (end < 0)
        refuse();
    RecoveredText copy;
    bool kind = false;
    for (const QByteArray& line : bytes.mid(magic.size(), end - magic.size()).split('\n')) {
        const QByteArray key = line.left(line.indexOf(' '));
        const QByteArray value = line.mid(key.size() + 1);
        if (key == "kind")
            kind = kindFromName(value, copy.kind);
        else if (key == "file")
            copy.filePath = decodedPath(value);
        else if (key == "directory")
            copy.directory = decodedPath(value);
        else if (key == "written")
            copy.written = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
    }
    if (!kind || !copy.written.isValid())
        refuse();
    copy.text = QString::fromUtf8(bytes.mid(end + 2));
    return copy;
}

QString describeRecovery(const RecoveredText& copy, const QString* fileText) {
    QString whose;
    switch (copy.kind) {
    case RecoveryKind::Editor:
        whose = QStringLiteral("the editor's text");
        break;
    case RecoveryKind::ManMemo:
        whose = QStringLiteral("the Man memo's text");
        break;
    case RecoveryKind::SnippetMemo:
        whose = QStringLiteral("the snippet memo's text");
        break;
    }
    const QString of =
        copy.filePath.isEmpty()
            ? QStringLiteral(" (no file) in %1").arg(QDir::toNativeSeparators(copy.directory))
            : QStringLiteral(" of %1").arg(QDir::toNativeSeparators(copy.filePath));
    const QStringList kept = linesOf(copy.text);
    QString out = QStringLiteral("Unsaved text was kept when the program ended: %1%2, %3 lines, "
                                 "kept %4.")
                      .arg(whose, of)
                      .arg(kept.size())
                      .arg(QLocale().toString(copy.written.toLocalTime(), QLocale::ShortFormat));
    if (copy.filePath.isEmpty())
        return out;
    if (!fileText)
        return out + QStringLiteral("\nThe file is gone; restoring keeps the text in the editor.");
    const QStringList now = linesOf(*fileText);
    qsizetype first = 0;
    while (first < kept.size() && first < now.size() && kept.at(first) == now.at(first))
        ++first;
    out += QStringLiteral("\nThe file now holds %1 lines; the kept text differs from line %2")
               .arg(now.size())
               .arg(first + 1);
    if (first < kept.size()) {
        QString line = kept.at(first);
        if (line.size() > 80)
            line = line.left(80) + QStringLiteral("...");
        out += QStringLiteral(":\n%1").arg(line);
    } else {
        out += QStringLiteral(" (the kept text ends there).");
    }
    return out;
}

} // namespace tarven::workspace
