/*
 * Steers a replay from a tool bar and switches the link between the board and a recording.
 * Starting a replay checks the file, sets the user's port settings aside and points COM1 at the
 * recording; stopping puts them back. The bar polls the replay's clock to move the slider and the
 * time text, and passes the slider's new position on as a seek. Other views notice a seek by the
 * change of its counter.
 */
#include "ReplayBar.h"

#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "SIO_Replay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#define _REFRESH_MS 100
#define _SLIDER_STEPS_PER_S 10 // the slider moves in tenths of a second

static const int _aSpeed[] = {1, 2, 5, 10, 20, 50, SIO_REPLAY_MAX_SPEED, SIO_REPLAY_FASTEST};

namespace {
struct LIVE_SETTINGS {
  // Also the sign that a replay is active; the other fields mean something only while it is set.
  bool IsKept;
  int PortSelection;
  int Baudrate;
  int32_t UpdateDelayMs;
  int ReplyTimeoutMs;
  char acCom1Path[SIO_PATH_SIZE];
};
} // namespace

// The user-interface thread's.
static LIVE_SETTINGS _Live;
static QString _Path;
// Counts on across replays, so a view compares it with the number it saw last.
static int _NumSeeks;
static int64_t _SeekUs;

static QString _FormatSeconds(int64_t Us) {
  return QString::number((double)Us / 1e6, 'f', 1) + QStringLiteral(" s");
}

ReplayBar::ReplayBar(QWidget* pParent)
    : QToolBar(QStringLiteral("Replay"), pParent), _pSpeed(new QComboBox(this)),
      _pStepping(new QCheckBox(QStringLiteral("One cycle at a time"), this)),
      _pNext(new QPushButton(QStringLiteral("Next cycle"), this)),
      _pSlider(new QSlider(Qt::Horizontal, this)), _pTime(new QLabel(this)) {
  setObjectName(QStringLiteral("ReplayBar"));
  for (int Speed : _aSpeed) {
    _pSpeed->addItem(Speed == SIO_REPLAY_FASTEST ? QStringLiteral("As fast as possible")
                                                 : QStringLiteral("x%1").arg(Speed),
                     Speed);
  }
  // Set before the signal is connected, so that showing the current speed does not set it again.
  _pSpeed->setCurrentIndex(_pSpeed->findData(SIO_ReplayGetSpeed()));
  _pSlider->setMinimumWidth(200);
  addWidget(new QLabel(QStringLiteral("Replay "), this));
  addWidget(_pSpeed);
  addWidget(_pStepping);
  addWidget(_pNext);
  addWidget(_pSlider);
  addWidget(_pTime);
  _pNext->setEnabled(false);
  connect(_pSpeed, &QComboBox::currentIndexChanged, this,
          [this] { SIO_ReplaySetSpeed(_pSpeed->currentData().toInt()); });
  connect(_pStepping, &QCheckBox::toggled, this, [this](bool IsOn) {
    SIO_ReplaySetStepping(IsOn);
    _pNext->setEnabled(IsOn);
  });
  connect(_pNext, &QPushButton::clicked, this, [] { SIO_ReplayStep(); });
  connect(_pSlider, &QSlider::sliderReleased, this, &ReplayBar::_Seek);
  connect(_pSlider, &QSlider::actionTriggered, this, [this](int Action) {
    // A drag seeks once, on release. For the other actions Qt emits this signal before the
    // slider's value changes, so the seek is queued and reads the new value.
    if (Action != QAbstractSlider::SliderMove) { // a click beside the handle, a key
      QMetaObject::invokeMethod(this, &ReplayBar::_Seek, Qt::QueuedConnection);
    }
  });
  connect(&_Timer, &QTimer::timeout, this, &ReplayBar::_Refresh);
  _Timer.start(_REFRESH_MS);
  _Refresh();
}

// The handle follows the replay, except while the user holds it.
void ReplayBar::_Refresh() {
  int64_t EndUs = SIO_ReplayGetEndUs();
  int64_t NowUs = SIO_ReplayGetTimeUs();
  // In tenths of a second: 12345678 us gives 123. The maximum comes first because setValue cuts
  // off at it.
  _pSlider->setMaximum((int)(EndUs * _SLIDER_STEPS_PER_S / 1000000));
  if (!_pSlider->isSliderDown()) {
    _pSlider->setValue((int)(NowUs * _SLIDER_STEPS_PER_S / 1000000));
  }
  QString Text = _FormatSeconds(NowUs) + QStringLiteral(" / ") + _FormatSeconds(EndUs);
  if (SIO_ReplayIsOver()) {
    Text += QStringLiteral(", at the end");
  }
  _pTime->setText(Text);
}

void ReplayBar::_Seek() {
  // Widened before multiplying, since from 2148 steps (214.8 s) the product no longer fits 32
  // bits.
  REPLAY_Seek((int64_t)_pSlider->value() * 1000000 / _SLIDER_STEPS_PER_S);
}

// Both checks come before the first change, so a refused file leaves the link and a running replay
// as they were.
QString REPLAY_Start(const QString& Path) {
  QByteArray File = Path.toLocal8Bit();
  SIO_REPLAY_INFO Info;
  const char* sError = SIO_ReplayReadInfo(File.constData(), &Info);
  if (sError) {
    return QString::fromLocal8Bit(sError);
  }
  QByteArray PortPath = QByteArrayLiteral(SIO_REPLAY_SCHEME) + File;
  // A length equal to SIO_PATH_SIZE is refused too, as the terminating zero needs a place.
  if (PortPath.size() >= SIO_PATH_SIZE) {
    return Path + QStringLiteral(": the path is too long");
  }
  // Only the first start keeps the settings; opening a second recording during a replay would
  // otherwise store the replay's own values as the user's.
  if (!_Live.IsKept) {
    _Live.IsKept = true;
    _Live.PortSelection = SIO_GetPortSelection();
    _Live.Baudrate = SIO_GetBaudrate();
    _Live.UpdateDelayMs = SETTINGS_GetUpdateDelayMs();
    _Live.ReplyTimeoutMs = PROT_GetReplyTimeout();
    SIO_GetPortPath(1, _Live.acCom1Path, sizeof(_Live.acCom1Path));
  }
  SIO_ReplayRegister();
  PROT_SetReplyTimeout(Info.ReplyTimeoutMs);
  SETTINGS_SetUpdateDelayMs(0);
  SIO_SetPortPath(1, PortPath.constData()); // the protocol thread reopens the ports
  SIO_SetConfig(1, Info.Baudrate);
  _Path = Path;
  return QString();
}

int REPLAY_IsActive(void) {
  return _Live.IsKept;
}

QString REPLAY_GetPath(void) {
  return _Path;
}

void REPLAY_Seek(int64_t TimeUs) {
  _SeekUs = TimeUs < 0 ? 0 : TimeUs;
  // Counted even when the time is the same as before, so a repeated seek is noticed as well.
  _NumSeeks++;
  SIO_ReplaySeek(_SeekUs);
}

int REPLAY_GetNumSeeks(void) {
  return _NumSeeks;
}

int64_t REPLAY_GetSeekUs(void) {
  return _SeekUs;
}

void REPLAY_Stop(void) {
  if (_Live.IsKept) {
    // The path is put back here because REPLAY_RestoreSettings does not touch it, and before that
    // call clears IsKept.
    SIO_SetPortPath(1, _Live.acCom1Path); // the protocol thread reopens the ports
    REPLAY_RestoreSettings();
  }
}

// A second call changes no setting, since IsKept is cleared; the next start then keeps the
// settings afresh.
void REPLAY_RestoreSettings(void) {
  if (_Live.IsKept) {
    SIO_SetConfig(_Live.PortSelection, _Live.Baudrate);
    SETTINGS_SetUpdateDelayMs(_Live.UpdateDelayMs);
    PROT_SetReplyTimeout(_Live.ReplyTimeoutMs);
  }
  _Live.IsKept = false;
  _Path.clear();
}
