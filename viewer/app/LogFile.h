// The log file: when the Log page of Setup turns it on, every line of the log is appended
// to a text file as well, so that what scrolled out of the 5000 characters is kept.
#pragma once

#include <QString>

// Starts or stops writing as the options say (APPOPT_LOG_FILE_ON, APPOPT_LOG_FILE_PATH).
// Called at start and after Setup applied its Log page.
void LOGFILE_Apply(void);
QString LOGFILE_GetPath(void); // the file in use, or the default one
