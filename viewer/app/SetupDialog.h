// The Setup dialog: four pages over a working copy of the settings. OK and Apply write the
// pages shown since the dialog opened; Apply is enabled exactly while the working copy
// differs from the settings in force.
#pragma once

#include "SETTINGS.h"
#include "SIO.h"

#include <QDialog>
#include <QSpinBox>
#include <QSet>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QSlider;
class QTabWidget;

#define SETUP_DELAY_STEP_MS 200
#define SETUP_DELAY_MAX_STEPS 10
#define SETUP_PATH_MIN_CHARS 40 // a by-id name is long; the list is at least this wide
#define SETUP_NO_FILTER_TASK "** None **"

enum SETUP_PAGE { SETUP_PAGE_COMM, SETUP_PAGE_GENERAL, SETUP_PAGE_CPU, SETUP_PAGE_LOG };

class SetupDialog : public QDialog {
  Q_OBJECT

public:
  explicit SetupDialog(QWidget* pMainWindow);

  // The controls, for the tests.
  QTabWidget* Tabs() const { return _pTabs; }
  QDialogButtonBox* Buttons() const { return _pButtons; }
  QComboBox* BaudList() const { return _pBaud; }
  QComboBox* PortList() const { return _pPort; }
  QLineEdit* PathEdit(int PortNumber) const;
  QComboBox* PathList(int PortNumber) const { return _apPath[PortNumber - 1]; }
  QSpinBox* ReplyTimeout() const { return _pReplyTimeout; }
  QSlider* DelaySlider() const { return _pDelay; }
  QCheckBox* DoNotCommunicate() const { return _pDoNotCommunicate; }
  QComboBox* FilterList(int Slot) const { return _apFilter[Slot]; }
  QCheckBox* UseFilter() const { return _pUseFilter; }
  QCheckBox* ShowCommInfo() const { return _pShowCommInfo; }
  QCheckBox* ShowAppLog() const { return _pShowAppLog; }
  QCheckBox* LogFile() const { return _pLogFile; }
  QLineEdit* LogPath() const { return _pLogPath; }
  QSpinBox* StackAlarm() const { return _pStackAlarm; }

private:
  QWidget* _CreateCommPage();
  QWidget* _CreateGeneralPage();
  QWidget* _CreateCpuPage();
  QWidget* _CreateLogPage();
  QCheckBox* _CreateCheck(const char* sText, uint8_t* pField, QWidget* pParent);
  void _OnChange();
  void _OnUseFilter();
  void _Apply();
  void _ApplyComm();
  void _ApplyGeneral();
  void _ApplyCpu();
  void _ApplyLog();
  QString _StoredPath(int PortNumber) const;
  QComboBox* _CreatePathList(const SIO_PORT_INFO* paFound, int NumFound, int Port,
                             QWidget* pPage) const;

  SETTINGS _Work;
  QSet<int> _ShownPages;
  QTabWidget* _pTabs;
  QDialogButtonBox* _pButtons;
  QComboBox* _pBaud = nullptr;
  QComboBox* _pPort = nullptr;
  QComboBox* _apPath[SIO_NUM_PORTS] = {};
  QSpinBox* _pReplyTimeout = nullptr;
  QSlider* _pDelay = nullptr;
  QCheckBox* _pDoNotCommunicate = nullptr;
  QSpinBox* _pStackAlarm = nullptr;
  QCheckBox* _pShowTotal = nullptr;
  QCheckBox* _pIgnoreLowest = nullptr;
  QCheckBox* _pUseFilter = nullptr;
  QComboBox* _apFilter[SETTINGS_NUM_FILTER_TASKS] = {};
  QCheckBox* _pShowCommInfo = nullptr;
  QCheckBox* _pShowAppLog = nullptr;
  QCheckBox* _pLogFile = nullptr;
  QLineEdit* _pLogPath = nullptr;
};
