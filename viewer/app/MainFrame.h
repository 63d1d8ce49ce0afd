// The main window: menu bar and keys built from the command table, the MDI area with the
// logo, the status bar refresh and the menu help line.
#pragma once

#include <QHash>
#include <QMainWindow>

class LogoMdiArea;
class ReplayBar;
class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;

class MainFrame : public QMainWindow {
  Q_OBJECT

public:
  MainFrame();
  ~MainFrame() override;

  // Carries out one command of the command table, as the menu or a key would.
  void Dispatch(int CmdId);
  LogoMdiArea* MdiArea() const { return _pMdiArea; }
  // Writes the rectangles of the main window and of every open view into the settings, as
  // closing them at exit does.
  void StoreWindowRects();
  QAction* Action(int CmdId) const { return _Actions.value(CmdId); }
  // Turns the link to a recording and shows the bar that steers the replay; an empty text,
  // or why the file cannot be replayed.
  QString StartReplay(const QString& Path);
  void StopReplay();
  ReplayBar* GetReplayBar() const { return _pReplayBar; }

protected:
  void closeEvent(QCloseEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

private:
  void _BuildMenus();
  QAction* _CreateAction(int CmdId);
  void _OpenStoredViews();
  void _UpdateCheckMarks();
  void _ShowHelp(QAction* pAction);
  void _ListChildren();
  void _ArrangeFirstStart();
  void _RefreshStatus();
  void _ToggleAlwaysOnTop();
  void _Tile(Qt::Orientation Stacking);
  void _FollowActiveView(QMdiSubWindow* pWindow);
  void _ToggleRecording();
  void _TellRecordingFailure();
  void _OpenRecording();

  LogoMdiArea* _pMdiArea;
  QHash<int, QAction*> _Actions;
  QMenu* _pWindowMenu = nullptr;
  QLabel* _pHelpLine = nullptr; // the help text over the whole status bar, while one is shown
  ReplayBar* _pReplayBar = nullptr;
  int _NumRecordingFailures = 0; // told to the user already
};
