// The window options that the settings record has no field for (the terminal's local echo,
// its time stamps, the log file, the stack alarm's threshold). They live in a small text file
// beside the record, so that the record keeps the layout that other versions of the program read.
#pragma once

#include <QString>
#include <QVariant>

#define APPOPT_TERM_LOCAL_ECHO "terminal/localEcho"   // bool, on by default
#define APPOPT_TERM_TIME_STAMPS "terminal/timeStamps" // bool, off by default
#define APPOPT_LOG_FILE_ON "log/fileOn"               // bool, off by default
#define APPOPT_LOG_FILE_PATH "log/filePath"           // text, empty for the default path
#define APPOPT_STACK_ALARM_PCT "stack/alarmPercent"   // int, 1 to 100, STACKALARM_DEFAULT_PCT

QVariant APPOPT_Get(const char* sKey, const QVariant& Default);
void APPOPT_Set(const char* sKey, const QVariant& Value);
