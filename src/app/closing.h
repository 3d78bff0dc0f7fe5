// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;

namespace tarven {

// Closes the window when the desktop ends the session (asking as its close does) or the
// process gets SIGTERM, SIGHUP or SIGINT (asking nothing: see TForm1::closeWithoutQuestion), so
// that no unsaved text is lost either way. Once per process.
void installClosingHandlers(TForm1* window);

} // namespace tarven
