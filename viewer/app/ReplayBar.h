// Recording and replay in the main window: the tool bar that steers a replay (speed, one
// cycle at a time, the time slider), and the switches of the link between a board and a
// recording. The bar reads the replay's clock on its own timer, like every view.
#pragma once

#include <QString>
#include <QTimer>
#include <QToolBar>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class ReplayBar : public QToolBar {
  Q_OBJECT

public:
  explicit ReplayBar(QWidget* pParent);
  QComboBox* SpeedBox() const { return _pSpeed; }
  QCheckBox* SteppingBox() const { return _pStepping; }
  QPushButton* NextCycleButton() const { return _pNext; }
  QSlider* TimeSlider() const { return _pSlider; }
  QLabel* TimeLabel() const { return _pTime; }

private:
  void _Refresh();
  void _Seek();

  QComboBox* _pSpeed;
  QCheckBox* _pStepping;
  QPushButton* _pNext;
  QSlider* _pSlider;
  QLabel* _pTime;
  QTimer _Timer;
};

// Turns the link to the recording at Path: the port COM1 becomes the replay, with the
// recording's line settings and no update delay (the recording paces the cycles). The
// user's settings are kept aside and come back with REPLAY_RestoreSettings. Returns an
// empty text, or why the file cannot be replayed. User-interface thread.
QString REPLAY_Start(const QString& Path);
int REPLAY_IsActive(void);
// The recording being replayed, for the views that browse it; empty while none is.
QString REPLAY_GetPath(void);
// Takes the replay to a time of the recording (the slider, the diagram). The number of
// seeks so far and the last one's time let a view follow it on its timer.
void REPLAY_Seek(int64_t TimeUs);
int REPLAY_GetNumSeeks(void);
int64_t REPLAY_GetSeekUs(void);
// Ends the replay: the user's port settings come back and the protocol thread reopens the
// ports. Nothing happens while no replay runs. User-interface thread.
void REPLAY_Stop(void);
// Before the settings are stored at exit: the port selection, the baud rate, the update
// delay and the reply time-out as they were before the first replay; the replay is over.
void REPLAY_RestoreSettings(void);
