#pragma once
// SIGINT and SIGTERM as a request to stop: the first one is only noted, for a
// long command to look at between copies; a second one ends the program at once.

namespace glyphtrace {

// From now on the first SIGINT or SIGTERM is noted instead of ending the program.
void CatchStopSignals();
// The signal that asked to stop, or 0 when none came.
int CaughtStopSignal();
// A descriptor that becomes readable once a stop signal has been noted, for an event loop to watch
// (made on the first call; the same one after).
int StopSignalNotice();

} // namespace glyphtrace
