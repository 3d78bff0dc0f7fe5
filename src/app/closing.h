#pragma once

class TForm1;

namespace tarven {

// Closes the window (asking as its close does) when the desktop ends the session or the
// process gets SIGTERM, so that no unsaved text is lost either way. Once per process.
void installClosingHandlers(TForm1* window);

} // namespace tarven
