// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

namespace tarven::compile {

// The version lines of the compilers found, asked of each program once (and again when its
// file changes) without ever making the window wait.
class VersionQuestions : public QObject {
    Q_OBJECT
public:
    explicit VersionQuestions(QObject* parent = nullptr);

    // The version line of the program at path; empty while the answer is pending (the
    // question is asked then) or when the program gave none.
    QString versionOf(const QString& path);
    bool versionPending(const QString& path) const;

signals:
    // An answer came: versionOf gives it now.
    void versionKnown();

private:
    void askVersion(const QString& path, const QDateTime& modified);

    struct Version {
        QDateTime modified;
        QString line;
        bool pending = false;
    };
    QHash<QString, Version> versions_;
};

} // namespace tarven::compile
