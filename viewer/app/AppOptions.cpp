#include "AppOptions.h"

#include "SETTINGS.h"

#include <QSettings>

#include <memory>

#define _FILE_NAME "/options.ini"

// Opened for each access: the directory follows XDG_CONFIG_HOME as the record does, and a
// change is on disk at once, whatever way the program ends later.
static std::unique_ptr<QSettings> _Open() {
#ifndef _WIN32
  char acDir[512];
  if (SETTINGS_GetDirectory(acDir, sizeof(acDir)) == 0) {
    return std::make_unique<QSettings>(QString::fromLocal8Bit(acDir) + QStringLiteral(_FILE_NAME),
                                       QSettings::IniFormat);
  }
#endif
  return std::make_unique<QSettings>(QStringLiteral("Trelmark"),
                                     QStringLiteral("KarvelView_V310d"));
}

QVariant APPOPT_Get(const char* sKey, const QVariant& Default) {
  return _Open()->value(QLatin1String(sKey), Default);
}

void APPOPT_Set(const char* sKey, const QVariant& Value) {
  _Open()->setValue(QLatin1String(sKey), Value);
}
