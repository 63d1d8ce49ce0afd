/*
 * Keeps two constant lists, the commands and the menus, each built on first use and then handed
 * out by reference. A command names its place in the menu bar through its APP_MENU value, which
 * ties the two lists together; MENU_NONE has no entry in the menu list. Lookups go by command id,
 * and the help text is reached through APP_FindCommand, which scans the command list from the
 * start. References and pointers into the lists stay valid until the lists are destroyed at
 * program end.
 */
#include "AppCommands.h"

#include <algorithm>

const QList<APP_COMMAND_INFO>& APP_GetCommands() {
  // The key name after a tab is only label text, so it has to change together with the shortcut
  // beside it: "Log\tF9" goes with Qt::Key_F9. Menu text and help may both be null, as for
  // CMD_ALWAYS_ON_TOP. QKeySequence::Copy is the platform's own copy key, looked up when the list
  // is built.
  static const QList<APP_COMMAND_INFO> aCommand = {
      {CMD_EXPORT_TASKS_CSV,
       MENU_FILE,
       "Export task table (CSV)...",
       {},
       "Save the task list as a CSV file"},
      {CMD_EXPORT_HISTORY_CSV,
       MENU_FILE,
       "Export load history (CSV)...",
       {},
       "Save every task's load history as a CSV file"},
      {CMD_EXPORT_JSON,
       MENU_FILE,
       "Export tasks and history (JSON)...",
       {},
       "Save the task list and the load histories as a JSON file"},
      {CMD_EXPORT_PNG,
       MENU_FILE,
       "Export diagram (PNG)...",
       {},
       "Save the CPU load diagram as a PNG image"},
      {CMD_EXPORT_SVG,
       MENU_FILE,
       "Export diagram (SVG)...",
       {},
       "Save the CPU load diagram as an SVG image"},
      {CMD_RECORD, MENU_FILE, "&Record...", {}, "Keep the session in a recording, or end it"},
      {CMD_OPEN_RECORDING,
       MENU_FILE,
       "&Open recording...",
       {},
       "Replay a recording instead of the board"},
      {CMD_CLOSE_RECORDING,
       MENU_FILE,
       "&Close recording",
       {},
       "End the replay and return to the board"},
      {CMD_EXIT, MENU_FILE, "E&xit\tALT-F4", {QKeySequence(Qt::ALT | Qt::Key_F4)}, nullptr},
      {CMD_COPY,
       MENU_EDIT,
       "&Copy\tCtrl+C",
       {QKeySequence(QKeySequence::Copy)},
       "Copy the active window: tables as text, the diagram as an image"},
      {CMD_TASK_LIST, MENU_VIEW, "Task list", {}, "View tasklist"},
      {CMD_SYS_VARS, MENU_VIEW, "System Variables", {}, nullptr},
      {CMD_CPU_LOAD, MENU_VIEW, "CPU Load vs Time", {}, "Show task load diagram"},
      {CMD_TERMINAL, MENU_VIEW, "Terminal", {}, "Show terminal window"},
      {CMD_LOG_WINDOW, MENU_VIEW, "Log\tF9", {QKeySequence(Qt::Key_F9)}, "Show the program's log"},
      {CMD_SETUP, MENU_BAR, "&Setup", {}, "Setup options"},
      {CMD_STEP_ON,
       MENU_TRACE,
       "Step tick mode on\tF6",
       {QKeySequence(Qt::Key_F6)},
       "Switch on the tick step mode, which allows you to execute on tick at a time"},
      {CMD_STEP_OFF, MENU_TRACE, "Step tick mode off\tF7", {QKeySequence(Qt::Key_F7)}, nullptr},
      {CMD_STEP_TICK,
       MENU_TRACE,
       "Step tick\tF8",
       {QKeySequence(Qt::Key_F8)},
       "Execute one tick on the target (Letting your target program exec for 1 ms)"},
      {CMD_TRACE_START,
       MENU_TRACE,
       "Start trace\tF4",
       {QKeySequence(Qt::Key_F4)},
       "Start trace (Start collecting trace information in the target system)"},
      {CMD_TRACE_STOP,
       MENU_TRACE,
       "Stop trace\tF5",
       {QKeySequence(Qt::Key_F5)},
       "Stop trace (Do not collect any more trace info on the target side)"},
      {CMD_TRACE_CLEAR,
       MENU_TRACE,
       "Clear trace buffer\tF3",
       {QKeySequence(Qt::Key_F3)},
       "Clear trace buffer"},
      {CMD_CASCADE, MENU_WINDOW, "&Cascade", {}, nullptr},
      {CMD_TILE_HORIZONTAL, MENU_WINDOW, "Tile &Horizontal", {}, nullptr},
      {CMD_TILE_VERTICAL, MENU_WINDOW, "Tile &Vertical", {}, nullptr},
      {CMD_ABOUT,
       MENU_HELP,
       "&About ...",
       // '?' is a shifted key on most keyboards, so Alt+? arrives with Shift as well.
       {QKeySequence(Qt::ALT | Qt::Key_Slash), QKeySequence(Qt::ALT | Qt::Key_Question),
        QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Question)},
       nullptr},
      {CMD_ALWAYS_ON_TOP, MENU_NONE, nullptr, {}, nullptr},
  };
  return aCommand;
}

const QList<APP_MENU_INFO>& APP_GetMenus() {
  // MENU_BAR stands in this list to fix the place of its item between View and Trace; its title
  // repeats the menu text of CMD_SETUP, the one command with that value.
  static const QList<APP_MENU_INFO> aMenu = {
      {MENU_FILE, "&File"},   {MENU_EDIT, "&Edit"},     {MENU_VIEW, "&View"}, {MENU_BAR, "&Setup"},
      {MENU_TRACE, "&Trace"}, {MENU_WINDOW, "&Window"}, {MENU_HELP, "&?"},
  };
  return aMenu;
}

// Gives nullptr for an id that is not listed, so the result needs a test before use. Were an id
// listed twice, the first entry would win.
const APP_COMMAND_INFO* APP_FindCommand(int Id) {
  const QList<APP_COMMAND_INFO>& aCommand = APP_GetCommands();
  auto it = std::find_if(aCommand.begin(), aCommand.end(),
                         [Id](const APP_COMMAND_INFO& Info) { return Info.Id == Id; });
  // This is the address of the list's own element, which works only because APP_GetCommands
  // returns a reference to a lasting list and not a copy.
  return it == aCommand.end() ? nullptr : &*it;
}

const char* APP_GetHelpText(int Id) {
  const APP_COMMAND_INFO* pInfo = APP_FindCommand(Id);
  // An unknown id and a command without help both end as an empty string, never as null: CMD_EXIT
  // is found, but its sHelp is nullptr.
  return (pInfo && pInfo->sHelp) ? pInfo->sHelp : "";
}
