// The ends of a run that are not a closed window: SIGTERM, SIGHUP and SIGINT, which a
// desktop session, a terminal or a service manager sends, end the event loop, so that the
// program shuts down as on an orderly exit and writes its settings.
#pragma once

// Installs the handlers; call it first in main(), before the application object exists.
// A signal that arrives before the event loop runs ends the loop as soon as it starts.
void APP_CatchEndSignals(void);

// Whether the run is ending because of one of those signals (no one is there to answer
// a message box then).
bool APP_IsEndedBySignal(void);
