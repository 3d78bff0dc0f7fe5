// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "compile/compile_follower.h"
#include "compile/diagnostics.h"

#include <QList>

namespace tarven::session {

// The state of the compile loop: whether a compile runs, the report now shown and its counts,
// and the page the user was on when the running compile began. The window tells it when a
// compile begins and ends and shows what it holds.
class CompileState {
public:
    // A compile began while the user was on page. The last compile's report is not this one's:
    // it is dropped, so it is never read as the answer meanwhile.
    void began(int page);
    // The newest compile ended with report.
    void ended(const compile::CompileReport& report);
    // No compile ran after all (the edited text could not be saved first): no report either.
    void dropReport();

    bool running() const { return running_; }
    // The messages of the report now shown; empty before the first compile and while one runs.
    const QList<compile::Diagnostic>& report() const { return report_; }
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }
    // The page shown when the running (or last) compile began; -1 before the first.
    int fromPage() const { return fromPage_; }

    // Whether the last report has something to read: a failure, an error or a warning (a clean
    // compile has not).
    bool worthReading() const;
    // Whether the report's page comes forward to a user now on page: only when worth reading,
    // and only to a user still where the compile began (one who went on elsewhere stays).
    bool bringsReportForward(int page) const;

private:
    bool running_ = false;
    bool failed_ = false;
    int errors_ = 0;
    int warnings_ = 0;
    int fromPage_ = -1;
    QList<compile::Diagnostic> report_;
};

} // namespace tarven::session
