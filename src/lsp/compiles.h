// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "compile/diagnostics.h"
#include "lsp/document.h"
#include "navigation/symbol_table.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <memory>

class QProcess;

// The compile loop's diagnostics for the language server: on a save the mod is compiled with
// the compile loop's compiler in a scratch copy outside the mod (so nothing is written into the
// mod), and the messages are published per file, a file's list emptied once it compiles clean.
namespace tarven::lsp {

// The compiler a compile runs: the "&GO!" page's compiler when one is kept and found, else the
// first known compiler on PATH; empty when there is none.
QString chooseCompiler(const QString& kept, const QString& directory);

// The compilers the compile loop knows, in the order they are looked for on PATH.
QStringList knownCompilers();

// The bytes of a progs.src copied for a scratch compile: its output goes to "progs.dat" beside
// it, whatever it named (an absolute path, or one that climbs out of the scratch folder).
QByteArray scratchProgsSrc(const QByteArray& bytes);

class Compiles : public QObject {
    Q_OBJECT
public:
    explicit Compiles(QObject* parent = nullptr);
    ~Compiles() override;

    // Compiles the mod at root; a compile asked while one runs follows it once it ends.
    void compile(const QString& root, const navigation::SymbolTable& table);
    // The compiler named on the "&GO!" page, as kept; read once.
    void setKeptCompiler(const QString& field) {
        kept_ = field;
        keptRead_ = true;
    }
    // A compiler for the tests; empty: chosen as a compile loop chooses.
    void setCompiler(const QString& path) { compiler_ = path; }
    void setEncoding(Encoding encoding) { encoding_ = encoding; }

signals:
    // A file's messages as the protocol's diagnostics (the path cleaned, absolute).
    void published(const QString& path, const QJsonArray& diagnostics);
    // A message for the user (the protocol's MessageType).
    void message(int type, const QString& text);
    // A compile ended (its messages are published).
    void finished();

private:
    void start(const QString& root);
    void publish(const QString& root, const QString& scratchMod, const QString& report);

    QString kept_;
    bool keptRead_ = false;
    QString compiler_;
    QString used_; // the compiler of the last compile
    Encoding encoding_ = Encoding::Utf16;
    bool toldNoCompiler_ = false;
    bool running_ = false;
    QString again_; // a root to compile once the running compile ends
    QHash<QString, QSet<QString>> publishedFiles_; // by root
    // Makes the scratch copies, one at a time; a copy still running is waited for when the
    // server lets go of this.
    QThreadPool copyPool_;
};

} // namespace tarven::lsp
