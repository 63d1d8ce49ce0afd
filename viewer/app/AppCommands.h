// The main window's commands: one table from which the menu bar, the keyboard shortcuts and
// the dispatch are built, so that commands without a menu item exist all the same.
#pragma once

#include <QKeySequence>
#include <QList>

enum APP_COMMAND {
  CMD_ABOUT = 104,
  CMD_EXIT = 105,
  CMD_ALWAYS_ON_TOP = 32778,
  CMD_TASK_LIST = 32779,
  CMD_SYS_VARS = 32782,
  CMD_CASCADE = 32785,
  CMD_TILE_HORIZONTAL = 32786,
  CMD_TILE_VERTICAL = 32787,
  CMD_SETUP = 32788,
  CMD_LOG_WINDOW = 32789,
  CMD_CPU_LOAD = 32790,
  CMD_TRACE_START = 32792,
  CMD_TRACE_STOP = 32793,
  CMD_TRACE_CLEAR = 32794,
  CMD_STEP_ON = 32795,
  CMD_STEP_OFF = 32796,
  CMD_STEP_TICK = 32797,
  CMD_TERMINAL = 32798,
  CMD_EXPORT_TASKS_CSV = 32800,
  CMD_EXPORT_HISTORY_CSV = 32801,
  CMD_EXPORT_JSON = 32802,
  CMD_EXPORT_PNG = 32803,
  CMD_EXPORT_SVG = 32804,
  CMD_COPY = 32805,
  CMD_RECORD = 32820,
  CMD_OPEN_RECORDING = 32821,
  CMD_CLOSE_RECORDING = 32822,
};

// Where a command appears in the menu bar.
enum APP_MENU {
  MENU_NONE, // a command of the keyboard or of nobody
  MENU_FILE,
  MENU_EDIT,
  MENU_VIEW,
  MENU_BAR, // an item on the menu bar itself
  MENU_TRACE,
  MENU_WINDOW,
  MENU_HELP,
};

struct APP_COMMAND_INFO {
  int Id;
  APP_MENU Menu;
  const char* sMenuText;    // with '&' for the mnemonic and "\t" before the key name
  QList<QKeySequence> aKey; // shortcuts that carry the command
  const char* sHelp;        // menu help line, nullptr for none
};

struct APP_MENU_INFO {
  APP_MENU Menu;
  const char* sTitle;
};

const QList<APP_COMMAND_INFO>& APP_GetCommands();
const QList<APP_MENU_INFO>& APP_GetMenus(); // in menu-bar order
const APP_COMMAND_INFO* APP_FindCommand(int Id);
const char* APP_GetHelpText(int Id); // empty when the command has none
