// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/compiles.h"

#include "lsp/document.h"
#include "platform/shell/program_search.h"
#include "platform/text/text_file.h"
#include "session/kept_settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace tarven::lsp {

namespace {

// A compile that has not ended by then is stopped.
constexpr int compileTimeoutMs = 120000;
// The scratch copy's mod sits this deep, so an output named "../progs.dat" or
// "../../progs.dat" still lands inside the scratch folder.
const QString scratchDepth = QStringLiteral("a/b/c/mod");

bool copiedForCompile(const QString& name) {
    for (const char* suffix : {".qc", ".qh", ".h", ".src", ".inc", ".qcc"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

// Copies the mod's sources into dir; false when nothing could be copied.
bool copySources(const QString& root, const QString& into) {
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int copied = 0;
    while (it.hasNext() && copied < 20000) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(u'.') || relative.contains(QLatin1String("/.")) ||
            !copiedForCompile(path))
            continue;
        const QString target = into + u'/' + relative;
        QDir().mkpath(QFileInfo(target).path());
        QFile in(path);
        if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = in.readAll();
        if (QFileInfo(path).fileName().compare(QLatin1String("progs.src"), Qt::CaseInsensitive) ==
            0)
            bytes = scratchProgsSrc(bytes);
        QFile out(target);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        ++copied;
    }
    return copied > 0;
}

int severityOf(compile::Diagnostic::Kind kind) {
    switch (kind) {
    case compile::Diagnostic::Kind::Error:
        return 1;
    case compile::Diagnostic::Kind::Warning:
        return 2;
    case compile::Diagnostic::Kind::Info:
        break;
    }
    return 3;
}

} // namespace

QStringList knownCompilers() {
    return {QStringLiteral("fteqcc"), QStringLiteral("fastqcc"), QStringLiteral("frikqcc"),
            QStringLiteral("qcc")};
}

QString chooseCompiler(const QString& kept, const QString& directory) {
    const QString word = shell::programWord(kept);
    if (!word.isEmpty()) {
        QString path = shell::findProgram(word, directory);
        if (!path.isEmpty())
            return path;
    }
    for (const QString& name : knownCompilers()) {
        QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QByteArray scratchProgsSrc(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    bool outputSeen = false;
    bool classic = true;
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("#output")) {
            line = "#output \"progs.dat\"";
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith("//"))
            continue;
        if (trimmed.startsWith('#'))
            classic = false;
        if (classic && !outputSeen) {
            // The classic list's first name is the output.
            outputSeen = true;
            qsizetype start = 0;
            while (start < line.size() && QChar::isSpace(uchar(line[start])))
                ++start;
            qsizetype end = start;
            while (end < line.size() && !QChar::isSpace(uchar(line[end])) &&
                   line.mid(end, 2) != "//")
                ++end;
            line = "progs.dat" + line.mid(end);
        }
        classic = false;
    }
    return lines.join('\n');
}

Compiles::Compiles(QObject* parent) : QObject(parent) {
    copyPool_.setMaxThreadCount(1);
    // Named so that a debugger's or ps's list of threads says whose it is.
    copyPool_.setObjectName(QStringLiteral("scratch copies"));
}

Compiles::~Compiles() = default;

void Compiles::compile(const QString& root, const navigation::SymbolTable&) {
    if (running_) {
        again_ = root;
        return;
    }
    start(root);
}

void Compiles::start(const QString& root) {
    if (!keptRead_) {
        // Read only: the server writes no settings. Settings files that are no regular file
        // are not opened (a FIFO held the server's first compile for good): none is kept then.
        const session::KeptSettings settings(session::KeptSettings::Access::ReadOnly);
        kept_ = settings.goField(QStringLiteral("nameqcc")).value_or(QString());
        keptRead_ = true;
    }
    const QString compiler = compiler_.isEmpty() ? chooseCompiler(kept_, root) : compiler_;
    if (compiler.isEmpty()) {
        if (!toldNoCompiler_) {
            toldNoCompiler_ = true;
            emit message(2, QStringLiteral("No QuakeC compiler found (fteqcc, fastqcc, frikqcc "
                                           "or qcc on PATH, or the one the GO! page names): "
                                           "saves are not compiled"));
        }
        return;
    }
    running_ = true;
    used_ = compiler;
    auto scratch = std::make_shared<QTemporaryDir>();
    const QString mod = scratch->path() + u'/' + scratchDepth;
    // The copy is made on a worker: a mod of hundreds of files is read whole.
    auto* copying = new QFutureWatcher<bool>(this);
    connect(copying, &QFutureWatcherBase::finished, this,
            [this, copying, scratch, mod, root, compiler] {
                copying->deleteLater();
                if (!copying->result()) {
                    running_ = false;
                    emit finished();
                    return;
                }
                auto* process = new QProcess(this);
                process->setProgram(compiler);
                process->setWorkingDirectory(mod);
                process->setStandardInputFile(QProcess::nullDevice());
                process->setProcessChannelMode(QProcess::MergedChannels);
                auto* timer = new QTimer(process);
                timer->setSingleShot(true);
                connect(timer, &QTimer::timeout, process, &QProcess::kill);
                auto done = [this, process, scratch, mod, root] {
                    if (process->property("done").toBool())
                        return;
                    process->setProperty("done", true);
                    const QString report = QString::fromLocal8Bit(process->readAll());
                    process->deleteLater();
                    publish(root, mod, report);
                    running_ = false;
                    emit finished();
                    if (!again_.isEmpty())
                        start(std::exchange(again_, QString()));
                };
                connect(process, &QProcess::finished, this, done);
                connect(process, &QProcess::errorOccurred, this, [done](QProcess::ProcessError e) {
                    if (e == QProcess::FailedToStart)
                        done();
                });
                process->start();
                timer->start(compileTimeoutMs);
            });
    copying->setFuture(
        QtConcurrent::run(&copyPool_, [root, mod] { return copySources(root, mod); }));
}

void Compiles::publish(const QString& root, const QString& scratchMod, const QString& report) {
    QHash<QString, QJsonArray> byFile;
    for (const compile::Diagnostic& d : compile::parseReport(report)) {
        if (d.file.isEmpty() || d.line < 1)
            continue;
        // The compiler names files relative to where it ran, or by the scratch copy's path.
        QString file =
            QDir::cleanPath(QDir(scratchMod).absoluteFilePath(QDir::fromNativeSeparators(d.file)));
        if (file != scratchMod && !file.startsWith(scratchMod + u'/'))
            continue;
        file = root + file.mid(scratchMod.size());
        QString lineText;
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) {
            const Document doc(text::decodeWindows1252(in.readAll()));
            lineText = doc.line(d.line - 1).toString();
        }
        const int start = d.column > 0 ? d.column - 1 : 0;
        QJsonObject diagnostic{
            {QStringLiteral("range"),
             rangeJson({d.line - 1, unitsOf(lineText, start, encoding_)},
                       {d.line - 1, unitsOf(lineText, int(lineText.size()), encoding_)})},
            {QStringLiteral("severity"), severityOf(d.kind)},
            {QStringLiteral("source"), QFileInfo(used_).fileName()},
            {QStringLiteral("message"), d.text},
        };
        byFile[file].append(diagnostic);
    }
    QSet<QString>& before = publishedFiles_[root];
    for (const QString& file : std::as_const(before))
        if (!byFile.contains(file))
            emit published(file, QJsonArray());
    before.clear();
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        emit published(it.key(), it.value());
        before.insert(it.key());
    }
}

} // namespace tarven::lsp
