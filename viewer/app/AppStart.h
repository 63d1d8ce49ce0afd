// Start-up and shut-down of the program, in the order the modules depend on each other.
#pragma once

class MainFrame;

// Loads the settings, reads the target description file, creates the main window, starts
// the log and the protocol thread (which opens the serial ports), and shows the window. On a fatal
// error it shows the error and returns nullptr; nothing has been saved then.
MainFrame* APP_Start(void);

// Closes the window if it is still there, stops the protocol thread (which closes the
// ports) and writes the settings.
void APP_Shutdown(MainFrame* pMain);

// The whole program: the options (--port, --reply-timeout, --profile), start-up, the event loop and
// shut-down. Returns the exit code.
int APP_Run(int argc, char** argv);
