// SPDX-License-Identifier: GPL-3.0-or-later
// A process with a child of its own, for the process tree cases:
//   process_tree_helper spawn FILE   starts "process_tree_helper sleep" and writes that child's
//                                    process id into FILE, then sleeps
//   process_tree_helper sleep        sleeps
// Each sleeps a minute at most: a case that fails leaves nothing running for long.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QProcess child; // runs while this sleeps
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("spawn")) {
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sleep")});
        if (!child.waitForStarted())
            return 2;
        // Written whole under another name first: the case never reads half an id.
        const QString file = arguments.at(2);
        QFile out(file + QStringLiteral(".part"));
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(child.processId())) < 0)
            return 3;
        out.close();
        if (!QFile::rename(out.fileName(), file))
            return 4;
    }
    QThread::sleep(60);
    return 0;
}
