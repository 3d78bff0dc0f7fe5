// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `tarven --lsp`: the language server on standard input and output, on a QCoreApplication (no
// display, no window, no settings written; log lines go to standard error).
namespace tarven::lsp {

int runLanguageServer(int argc, char** argv);

} // namespace tarven::lsp
