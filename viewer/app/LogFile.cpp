#include "LogFile.h"

#include "AppOptions.h"
#include "LOG.h"
#include "SETTINGS.h"

#include <QFile>
#include <QTimer>

#define _WRITE_MS 500 // the log window's pace; the log holds far more than arrives meanwhile
#define _COPY_CHUNK 4096
#define _DEFAULT_NAME "/KarvelView.log"

static QFile _File;
static QTimer* _pTimer;
static uint64_t _Pos;

// What the log gained since the last write; the first write after the file was opened
// takes everything the log still holds.
static void _Write(void) {
  char aBuf[_COPY_CHUNK];
  uint64_t NumLost;
  for (int n; (n = LOG_CopySince(&_Pos, aBuf, sizeof(aBuf), &NumLost)) > 0;) {
    if (NumLost) {
      _File.write(QStringLiteral("\n[%1 characters lost]").arg(NumLost).toLatin1());
    }
    _File.write(aBuf, n);
  }
  _File.flush();
}

QString LOGFILE_GetPath(void) {
  QString Path = APPOPT_Get(APPOPT_LOG_FILE_PATH, QString()).toString();
#ifndef _WIN32
  char acDir[512];
  if (Path.isEmpty() && SETTINGS_GetDirectory(acDir, sizeof(acDir)) == 0) {
    Path = QString::fromLocal8Bit(acDir) + QStringLiteral(_DEFAULT_NAME);
  }
#endif
  return Path.isEmpty() ? QStringLiteral("KarvelView.log") : Path;
}

void LOGFILE_Apply(void) {
  bool On = APPOPT_Get(APPOPT_LOG_FILE_ON, false).toBool();
  QString Path = LOGFILE_GetPath();
  if (_File.isOpen() && (!On || _File.fileName() != Path)) {
    _Write();
    _File.close();
    _pTimer->stop();
  }
  if (!On || _File.isOpen()) {
    return;
  }
  _File.setFileName(Path);
  if (!_File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
    LOG_AddLineF("Log file %s: %s", qPrintable(Path), qPrintable(_File.errorString()));
    return;
  }
  if (!_pTimer) {
    _pTimer = new QTimer;
    QObject::connect(_pTimer, &QTimer::timeout, &_Write);
  }
  _Pos = 0;
  _Write();
  _pTimer->start(_WRITE_MS);
}
