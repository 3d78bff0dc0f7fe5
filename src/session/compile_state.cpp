// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/compile_state.h"

namespace tarven::session {

void CompileState::began(int page) {
    running_ = true;
    fromPage_ = page;
    dropReport();
}

void CompileState::ended(const compile::CompileReport& report) {
    running_ = false;
    report_ = report.messages;
    failed_ = !report.written;
    errors_ = report.errors;
    warnings_ = report.warnings;
}

void CompileState::dropReport() {
    report_.clear();
    failed_ = false;
    errors_ = 0;
    warnings_ = 0;
}

bool CompileState::worthReading() const {
    return failed_ || errors_ > 0 || warnings_ > 0;
}

bool CompileState::bringsReportForward(int page) const {
    return worthReading() && page == fromPage_;
}

} // namespace tarven::session
