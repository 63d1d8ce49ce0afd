/*
 * Lets the user edit the program's options on four tabbed pages and puts them in force on OK or
 * Apply. The constructor copies the settings into _Work and builds the pages, whose controls are
 * filled first and connected afterwards. A user's edit goes into _Work or stays in its control,
 * and _OnChange then compares both with the values in force to enable Apply. _Apply runs the write
 * step of each page that has been shown, which reads the controls again and stores their values.
 * Port paths, reply timeout, stack alarm and log file options are kept outside the settings
 * record, so they are compared and stored one by one.
 */
#include "SetupDialog.h"

#include "AppCommands.h"
#include "AppOptions.h"
#include "LINK.h"
#include "LogFile.h"
#include "LogWindow.h"
#include "MainFrame.h"
#include "PROT.h"
#include "STACKALARM.h"
#include "TASK.h"
#include "ViewWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>

// A filter slot holds at most 79 characters and its terminating zero.
static void _StoreFilterName(char* pSlot, const QString& Name) {
  // Cutting to one less than the slot size leaves room for the terminating zero: a name of 90
  // characters keeps its first 79.
  QByteArray Text = Name.toLatin1().left(SETTINGS_FILTER_TASK_SIZE - 1);
  // The whole slot is cleared, not just the byte after the name, because _OnChange compares the
  // records byte by byte: remains of a longer earlier name would count as a change.
  memset(pSlot, 0, SETTINGS_FILTER_TASK_SIZE);
  memcpy(pSlot, Text.constData(), size_t(Text.size()));
}

// All four pages are built here, before the last _OnChange, which reads controls from several of
// them and dereferences the port lists without a null check.
SetupDialog::SetupDialog(QWidget* pMainWindow)
    : QDialog(pMainWindow), _Work(Settings), _pTabs(new QTabWidget(this)),
      _pButtons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
  setWindowTitle(QStringLiteral("Setup"));
  // The order of the tabs must match SETUP_PAGE, because _Apply looks up the tab indexes recorded
  // in _ShownPages by those constants.
  _pTabs->addTab(_CreateCommPage(), QStringLiteral("Communication"));
  _pTabs->addTab(_CreateGeneralPage(), QStringLiteral("General"));
  _pTabs->addTab(_CreateCpuPage(), QStringLiteral("CPU View"));
  _pTabs->addTab(_CreateLogPage(), QStringLiteral("Log"));
  // The first tab becomes current while it is added, before the signal below is connected, so its
  // page is recorded by hand.
  _ShownPages.insert(SETUP_PAGE_COMM);
  connect(_pTabs, &QTabWidget::currentChanged, this,
          [this](int Page) { _ShownPages.insert(Page); });
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addWidget(_pTabs);
  pLayout->addWidget(_pButtons);
  // OK writes the pages and closes the dialog. Apply leaves it open and so has to call _OnChange,
  // which compares with the values now in force.
  connect(_pButtons, &QDialogButtonBox::accepted, this, [this] {
    _Apply();
    accept();
  });
  connect(_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(_pButtons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] {
    _Apply();
    _OnChange();
  });
  // Sets the first state of the Apply button, since filling the controls has not called _OnChange.
  _OnChange();
}

// Ties a check box to one byte of _Work. pField is kept in the connection, so it must point to
// something that lives as long as the dialog, as a member of _Work does. The box is set before the
// signal is connected, so the initial value causes no call of _OnChange while the pages are still
// being built.
QCheckBox* SetupDialog::_CreateCheck(const char* sText, uint8_t* pField, QWidget* pParent) {
  auto* pCheck = new QCheckBox(QString::fromLatin1(sText), pParent);
  pCheck->setChecked(*pField != 0);
  connect(pCheck, &QCheckBox::toggled, this, [this, pField](bool On) {
    *pField = On ? 1 : 0;
    _OnChange();
  });
  return pCheck;
}

// PortNumber counts from 1, as the port numbers do, while _apPath counts from 0. The list has a
// line edit because _CreatePathList makes it editable.
QLineEdit* SetupDialog::PathEdit(int PortNumber) const {
  return _apPath[PortNumber - 1]->lineEdit();
}

// Reads the path afresh at each call, so _OnChange and _ApplyComm compare with what is stored now,
// not with what was stored when the dialog opened.
QString SetupDialog::_StoredPath(int PortNumber) const {
  char acPath[SIO_PATH_SIZE];
  SIO_GetPortPath(PortNumber, acPath, sizeof(acPath));
  return QString::fromLocal8Bit(acPath);
}

// Builds the page with the port, the rate, a device path for each port and the reply timeout. The
// paths and the timeout have no copy in _Work: until they are applied, an edit exists only in its
// control.
QWidget* SetupDialog::_CreateCommPage() {
  auto* pPage = new QWidget;
  auto* pForm = new QFormLayout(pPage);
  _pBaud = new QComboBox(pPage);
  for (int i = 0; i < SETTINGS_NUM_BAUDRATES; i++) {
    _pBaud->addItem(QString::number(SETTINGS_aBaudrate[i]));
    if (SETTINGS_aBaudrate[i] == _Work.baudRate) {
      _pBaud->setCurrentIndex(i);
    }
  }
  // A combo box selects its first item by itself when that is added. Without this step a rate
  // missing from the table would be shown as the first rate, and _ApplyComm would put that one in
  // force.
  if (_pBaud->currentText() != QString::number(_Work.baudRate)) {
    _pBaud->setCurrentIndex(-1);
  }
  _pPort = new QComboBox(pPage);
  _pPort->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
  int Selection = SIO_GetPortSelection();
  // A selection other than COM2 is shown as COM1.
  _pPort->setCurrentIndex(Selection == SETTINGS_COMPORT_COM2 ? 1 : 0);
  pForm->addRow(QStringLiteral("&Baudrate"), _pBaud);
  pForm->addRow(QStringLiteral("&ComPort"), _pPort);
  static SIO_PORT_INFO _aFound[SIO_MAX_LISTED_PORTS]; // the user-interface thread's
  int NumFound = SIO_ListPorts(_aFound, SIO_MAX_LISTED_PORTS);
  for (int Port = 1; Port <= SIO_NUM_PORTS; Port++) {
    QComboBox* pList = _CreatePathList(_aFound, NumFound, Port, pPage);
    auto* pAbout = new QLabel(pPage);
    pAbout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pForm->addRow(QStringLiteral("COM%1 device").arg(Port), pList);
    pForm->addRow(QString(), pAbout);
    // Shows the description of the device whose path is in the edit field. A path typed by hand
    // that matches no item gives index -1 and clears the label.
    auto ShowAbout = [pList, pAbout](const QString& Path) {
      int Index = pList->findText(Path);
      pAbout->setText(Index >= 0 ? pList->itemData(Index, Qt::ToolTipRole).toString() : QString());
    };
    ShowAbout(pList->currentText());
    connect(pList, &QComboBox::editTextChanged, this, ShowAbout);
    // Connected only after _CreatePathList has set the text: a call of _OnChange before _apPath is
    // filled for each port would dereference a null pointer.
    connect(pList, &QComboBox::editTextChanged, this, &SetupDialog::_OnChange);
    _apPath[Port - 1] = pList;
  }
  _pReplyTimeout = new QSpinBox(pPage);
  // The range comes before the value, because a spin box clamps a value to the range it has at
  // that moment, which is 0 to 99 at first.
  _pReplyTimeout->setRange(PROT_MIN_REPLY_TIMEOUT_MS, PROT_MAX_REPLY_TIMEOUT_MS);
  _pReplyTimeout->setSuffix(QStringLiteral(" ms"));
  _pReplyTimeout->setValue(PROT_GetReplyTimeout());
  pForm->addRow(QStringLiteral("Reply &timeout"), _pReplyTimeout);
  connect(_pReplyTimeout, &QSpinBox::valueChanged, this, &SetupDialog::_OnChange);
  // The activated signal comes only from a choice by the user, so selecting an entry from code
  // does not alter _Work.
  connect(_pBaud, &QComboBox::activated, this, [this](int Index) {
    _Work.baudRate = SETTINGS_aBaudrate[Index];
    _OnChange();
  });
  connect(_pPort, &QComboBox::activated, this, [this](int Index) {
    // List index 0 is COM1 and is stored as 1, index 1 is COM2 and is stored as 2.
    _Work.comPort = uint32_t(Index + 1);
    _OnChange();
  });
  return pPage;
}

// The devices present are offered by the path to store (an adapter's by-id name); any
// other path, a network port or a console, is typed by hand.
QComboBox* SetupDialog::_CreatePathList(const SIO_PORT_INFO* paFound, int NumFound, int Port,
                                        QWidget* pPage) const {
  // The list offers the found devices, each with its description as the tool tip that the label of
  // the page reads back.
  auto* pList = new QComboBox(pPage);
  pList->setEditable(true);
  pList->setInsertPolicy(QComboBox::NoInsert);
  pList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  pList->setMinimumContentsLength(SETUP_PATH_MIN_CHARS);
  for (int i = 0; i < NumFound; i++) {
    char acAbout[SIO_PORT_TEXT_SIZE];
    SIO_DescribePort(&paFound[i], acAbout, sizeof(acAbout));
    pList->addItem(QString::fromLocal8Bit(paFound[i].acPath));
    pList->setItemData(i, QString::fromLocal8Bit(acAbout), Qt::ToolTipRole);
  }
  // Set after the items, since adding the first item to the empty list selects it and would
  // replace the text. The stored path is thus shown even when its device is not present.
  pList->setEditText(_StoredPath(Port));
  return pList;
}

// Builds the page with the update delay, the terminal-only switch and the stack alarm threshold.
// The threshold is not part of _Work and is compared with the value in force by _OnChange.
QWidget* SetupDialog::_CreateGeneralPage() {
  auto* pPage = new QWidget;
  auto* pLayout = new QVBoxLayout(pPage);
  auto* pRow = new QHBoxLayout;
  _pDelay = new QSlider(Qt::Horizontal, pPage);
  // The slider counts steps, not milliseconds: 10 steps of 200 ms give the 2000 written in the
  // label beside it, so the label must follow a change of either constant.
  _pDelay->setRange(0, SETUP_DELAY_MAX_STEPS);
  _pDelay->setTickInterval(1);
  _pDelay->setTickPosition(QSlider::TicksBelow);
  _pDelay->setPageStep(1);
  // The division rounds down to a whole step: a stored delay of 500 ms is shown at position 2, and
  // _ApplyGeneral would then store 400 ms.
  _pDelay->setValue(_Work.updateDelayMs / SETUP_DELAY_STEP_MS);
  connect(_pDelay, &QSlider::valueChanged, this, [this](int Position) {
    _Work.updateDelayMs = Position * SETUP_DELAY_STEP_MS;
    _OnChange();
  });
  pRow->addWidget(new QLabel(QStringLiteral("Update delay [ms]  Min 0"), pPage));
  pRow->addWidget(_pDelay);
  pRow->addWidget(new QLabel(QStringLiteral("Max 2000"), pPage));
  pLayout->addLayout(pRow);
  _pDoNotCommunicate =
      _CreateCheck("Do not communicate (Terminal only)", &_Work.doNotCommunicate, pPage);
  pLayout->addWidget(_pDoNotCommunicate);
  auto* pAlarmRow = new QHBoxLayout;
  _pStackAlarm = new QSpinBox(pPage);
  _pStackAlarm->setObjectName(QStringLiteral("StackAlarm"));
  _pStackAlarm->setRange(STACKALARM_MIN_PCT, STACKALARM_MAX_PCT);
  _pStackAlarm->setSuffix(QStringLiteral(" %"));
  _pStackAlarm->setValue(STACKALARM_GetThreshold());
  connect(_pStackAlarm, &QSpinBox::valueChanged, this, &SetupDialog::_OnChange);
  pAlarmRow->addWidget(new QLabel(QStringLiteral("Stack alarm above"), pPage));
  pAlarmRow->addWidget(_pStackAlarm);
  pAlarmRow->addStretch();
  pLayout->addLayout(pAlarmRow);
  pLayout->addStretch();
  return pPage;
}

// Builds the page for the CPU view. The task names are read once, while the dialog is created, so
// a task that appears later is not offered in the lists.
QWidget* SetupDialog::_CreateCpuPage() {
  auto* pPage = new QWidget;
  auto* pLayout = new QVBoxLayout(pPage);
  _pShowTotal = _CreateCheck("Show Total for all tasks", &_Work.cpuShowTotal, pPage);
  _pIgnoreLowest =
      _CreateCheck("Ignore CPU load of lowest priority task", &_Work.cpuIgnoreLowestPrio, pPage);
  pLayout->addWidget(_pShowTotal);
  pLayout->addWidget(_pIgnoreLowest);
  auto* pGroup = new QGroupBox(QStringLiteral("Task selection"), pPage);
  auto* pGroupLayout = new QVBoxLayout(pGroup);
  // Not made by _CreateCheck, because a toggle must also enable or disable the filter lists.
  _pUseFilter = new QCheckBox(QStringLiteral("Use Filter"), pGroup);
  _pUseFilter->setChecked(_Work.cpuUseFilter != 0);
  connect(_pUseFilter, &QCheckBox::toggled, this, [this] {
    _OnUseFilter();
    _OnChange();
  });
  pGroupLayout->addWidget(_pUseFilter);
  int NumTasks = TASK_GetNumTasks();
  for (int Slot = 0; Slot < SETTINGS_NUM_FILTER_TASKS; Slot++) {
    QComboBox* pList = new QComboBox(pGroup);
    pList->addItem(QStringLiteral(SETUP_NO_FILTER_TASK));
    for (int i = 0; i < NumTasks; i++) {
      char acName[TASK_NAME_SIZE];
      TASK_GetName(i, acName, sizeof(acName));
      pList->addItem(QString::fromLatin1(acName));
      if (!strncmp(acName, _Work.cpuFilterTask[Slot], SETTINGS_FILTER_TASK_SIZE)) {
        // Entry 0 is the "none" text, so task i is entry i + 1, the last one at this point. A slot
        // whose name matches no task stays on entry 0.
        pList->setCurrentIndex(pList->count() - 1);
      }
    }
    connect(pList, &QComboBox::activated, this, [this, Slot, pList] {
      _StoreFilterName(_Work.cpuFilterTask[Slot], pList->currentText());
      _OnChange();
    });
    _apFilter[Slot] = pList;
    pGroupLayout->addWidget(pList);
  }
  pLayout->addWidget(pGroup);
  // Has to follow the loop, because it goes through all of _apFilter.
  _OnUseFilter();
  return pPage;
}

// Builds the log page. The two upper boxes edit _Work; the file switch and its path are
// application options and stay in their controls until _ApplyLog stores them.
QWidget* SetupDialog::_CreateLogPage() {
  auto* pPage = new QWidget;
  auto* pLayout = new QVBoxLayout(pPage);
  _pShowCommInfo = _CreateCheck("Show Communication Info", &_Work.logShowCommInfo, pPage);
  _pShowAppLog = _CreateCheck("Show application log", &_Work.logShowAppLog, pPage);
  pLayout->addWidget(_pShowCommInfo);
  pLayout->addWidget(_pShowAppLog);
  _pLogFile = new QCheckBox(QStringLiteral("Write the log to a file"), pPage);
  _pLogFile->setChecked(APPOPT_Get(APPOPT_LOG_FILE_ON, false).toBool());
  _pLogPath = new QLineEdit(LOGFILE_GetPath(), pPage);
  connect(_pLogFile, &QCheckBox::toggled, this, &SetupDialog::_OnChange);
  connect(_pLogPath, &QLineEdit::textChanged, this, &SetupDialog::_OnChange);
  pLayout->addWidget(_pLogFile);
  pLayout->addWidget(_pLogPath);
  pLayout->addStretch();
  return pPage;
}

// Copies the state of the box into _Work and lets the lists be used only while the filter is on.
// Their selections are kept when it is turned off.
void SetupDialog::_OnUseFilter() {
  _Work.cpuUseFilter = _pUseFilter->isChecked() ? 1 : 0;
  for (QComboBox* pList : _apFilter) {
    pList->setEnabled(_pUseFilter->isChecked());
  }
}

// The device paths live outside the settings record, so a changed path counts as a change
// of its own.
void SetupDialog::_OnChange() {
  // A byte comparison covers each field of the record at once. Setting a control back to its old
  // value makes the records equal again, and Apply is disabled.
  bool Changed = memcmp(&_Work, &Settings, sizeof(SETTINGS)) != 0;
  for (int Port = 1; Port <= SIO_NUM_PORTS; Port++) {
    Changed |= _apPath[Port - 1]->currentText() != _StoredPath(Port);
  }
  Changed |= _pReplyTimeout && _pReplyTimeout->value() != PROT_GetReplyTimeout();
  Changed |= _pStackAlarm && _pStackAlarm->value() != STACKALARM_GetThreshold();
  Changed |=
      _pLogFile && (_pLogFile->isChecked() != APPOPT_Get(APPOPT_LOG_FILE_ON, false).toBool() ||
                    _pLogPath->text() != LOGFILE_GetPath());
  _pButtons->button(QDialogButtonBox::Apply)->setEnabled(Changed);
}

// A page that was never shown is left out, so its settings stay as they are. The set is not
// emptied by Apply: a later Apply or OK writes those pages again.
void SetupDialog::_Apply() {
  if (_ShownPages.contains(SETUP_PAGE_COMM)) {
    _ApplyComm();
  }
  if (_ShownPages.contains(SETUP_PAGE_GENERAL)) {
    _ApplyGeneral();
  }
  if (_ShownPages.contains(SETUP_PAGE_CPU)) {
    _ApplyCpu();
  }
  if (_ShownPages.contains(SETUP_PAGE_LOG)) {
    _ApplyLog();
  }
}

// A list without a selection (a stored rate that is not in the table) keeps the rate in
// force.
void SetupDialog::_ApplyComm() {
  int Port = _pPort->currentIndex() + 1;
  int Index = _pBaud->currentIndex();
  int Rate = Index >= 0 ? int(SETTINGS_aBaudrate[Index]) : SIO_GetBaudrate();
  // Both records get the same value, so that the comparison in _OnChange finds no difference after
  // Apply.
  _Work.comPort = Settings.comPort = uint32_t(Port);
  _Work.baudRate = Settings.baudRate = uint32_t(Rate);
  for (int PortNumber = 1; PortNumber <= SIO_NUM_PORTS; PortNumber++) {
    QString Path = _apPath[PortNumber - 1]->currentText();
    if (Path != _StoredPath(PortNumber)) {
      SIO_SavePortPath(PortNumber, Path.toLocal8Bit().constData());
    }
  }
  // Runs after the loop, so changed paths are already stored when port and rate are set, and runs
  // even if neither was changed.
  SIO_SetConfig(Port, Rate);
  if (_pReplyTimeout->value() != PROT_GetReplyTimeout()) {
    PROT_SetReplyTimeout(_pReplyTimeout->value());
    LINK_SaveReplyTimeout();
  }
}

// The delay is taken from the slider again, so it is always a multiple of the step. The threshold
// is set and stored only when it differs from the one in force.
void SetupDialog::_ApplyGeneral() {
  _Work.updateDelayMs = _pDelay->value() * SETUP_DELAY_STEP_MS;
  SETTINGS_SetUpdateDelayMs(_Work.updateDelayMs);
  SETTINGS_SetDoNotCommunicate(_Work.doNotCommunicate);
  if (_pStackAlarm->value() != STACKALARM_GetThreshold()) {
    STACKALARM_SetThreshold(_pStackAlarm->value());
    APPOPT_Set(APPOPT_STACK_ALARM_PCT, _pStackAlarm->value());
  }
}

// Reads every slot from its list, also those the user did not touch, so a list standing on its
// first entry stores the "none" text as the name. The slots are then copied to the settings as one
// block.
void SetupDialog::_ApplyCpu() {
  for (int Slot = 0; Slot < SETTINGS_NUM_FILTER_TASKS; Slot++) {
    _StoreFilterName(_Work.cpuFilterTask[Slot], _apFilter[Slot]->currentText());
  }
  _Work.cpuUseFilter = _pUseFilter->isChecked() ? 1 : 0;
  _Work.cpuShowTotal = _pShowTotal->isChecked() ? 1 : 0;
  _Work.cpuIgnoreLowestPrio = _pIgnoreLowest->isChecked() ? 1 : 0;
  Settings.cpuUseFilter = _Work.cpuUseFilter;
  Settings.cpuShowTotal = _Work.cpuShowTotal;
  Settings.cpuIgnoreLowestPrio = _Work.cpuIgnoreLowestPrio;
  memcpy(Settings.cpuFilterTask, _Work.cpuFilterTask, sizeof(Settings.cpuFilterTask));
}

// "Show Communication Info" logs the traffic from the protocol thread's next packet on.
// "Show application log", when changed, shows or closes the log window: left as it was, it
// leaves the window as the user put it, so that a log opened from the View menu stays
// open while its traffic lines are turned on. The log file starts or stops.
void SetupDialog::_ApplyLog() {
  _Work.logShowCommInfo = _pShowCommInfo->isChecked() ? 1 : 0;
  SETTINGS_SetShowCommInfo(_Work.logShowCommInfo);
  uint8_t ShowAppLog = _pShowAppLog->isChecked() ? 1 : 0;
  // Must be found out before the next line overwrites the old setting.
  bool IsAppLogChanged = ShowAppLog != Settings.logShowAppLog;
  _Work.logShowAppLog = Settings.logShowAppLog = ShowAppLog;
  // The cast gives null when the parent is not a MainFrame; the setting is then stored without a
  // log window being opened.
  auto* pMain = qobject_cast<MainFrame*>(parentWidget());
  if (IsAppLogChanged && ShowAppLog && pMain) {
    pMain->Dispatch(CMD_LOG_WINDOW);
  } else if (IsAppLogChanged && !ShowAppLog && LOG_GetWindow()) {
    LOG_GetWindow()->close();
  }
  APPOPT_Set(APPOPT_LOG_FILE_ON, _pLogFile->isChecked());
  if (_pLogPath->text() != LOGFILE_GetPath()) {
    APPOPT_Set(APPOPT_LOG_FILE_PATH, _pLogPath->text());
  }
  // Comes last, when both the switch and the path have been stored.
  LOGFILE_Apply();
}
