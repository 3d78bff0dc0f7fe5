// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "compile/compile_follower.h"
#include "compile/diagnostics.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace tarven::compile {

// What the window keeps for the compile loop: the compile it follows, the report now shown,
// and the versions of the compilers it has asked.
class CompileLoop : public QObject {
    Q_OBJECT
public:
    explicit CompileLoop(QObject* parent = nullptr);

    CompileFollower* follower() { return follower_; }

    // The messages of the report now shown; empty before the first compile.
    QList<Diagnostic> report;
    // The file the editor's marks were last put on, and whether a mark is waiting for a load.
    bool remarkQueued = false;

    // ---- Versions of the compilers found ----
    // The version line of a program, asked once per file (and again when the file changes);
    // empty while the answer is pending or when the program gave none.
    QString versionOf(const QString& path);
    bool versionPending(const QString& path) const;

signals:
    void versionKnown();

private:
    void askVersion(const QString& path, const QDateTime& modified);

    CompileFollower* follower_;
    struct Version {
        QDateTime modified;
        QString line;
        bool pending = false;
    };
    QHash<QString, Version> versions_;
};

} // namespace tarven::compile
