#pragma once
#include "build/compile_report.h"
#include "build/diagnostics.h"

#include <QList>
#include <QObject>
#include <QString>

class QProcess;

namespace tarven::build {

// What a followed compile came to: the result line and the messages, each with the absolute
// path of the file it names (empty for a message that names none).
struct CompileReport {
    QString summary;
    QList<Diagnostic> messages; // Diagnostic::file made absolute
    int errors = 0;
    int warnings = 0;
    bool written = false;
};

// Runs a compiler script written into the working directory and follows it to its end without
// ever making the window wait: the process's signals say when it ends, then the report file the
// script writes is read. A compile started while another runs replaces it: the older one runs
// on, and its result is dropped.
class CompileFollower : public QObject {
    Q_OBJECT
public:
    explicit CompileFollower(QObject* parent = nullptr);
    ~CompileFollower() override;

    // Starts the script (a name that resolves in directory). Throws TarvenError when the script
    // cannot be read.
    void start(const QString& script, const QString& directory);
    bool running() const { return current_ != nullptr; }
    // The program the running (or last) compile's report comes from, as the script names it.
    QString compiler() const { return run_.compiler; }

signals:
    // A compile begins; its end follows as finished().
    void started();
    void finished(const tarven::build::CompileReport& report);

private:
    void end(QProcess* process, const QString& failure);

    // The compile being followed: where it runs, its report file, its output file before.
    struct Run {
        QString directory;
        QString report;
        QString compiler;
        QString output;
        FileStamp before;
    };
    QProcess* current_ = nullptr;
    Run run_;
};

} // namespace tarven::build
