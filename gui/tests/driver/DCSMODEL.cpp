/*
 * DCSMODEL: the command interpreter of the controller model. Addresses follow the MIPI-DCS
 * memory access control: the column and page addresses count along the panel's columns and
 * rows, exchanged when MADCTL's MV bit is set, mirrored by MX and MY; a memory write or read
 * walks the window column by column, then page by page, and starts over at its end.
 */

#include "DCSMODEL.h"
#include "Driver/LCD_Controller.h"

/*********************************************************************
 *
 *       Defines
 */
#define MODEL_ID0 0x85u /* identification of an ST7789V */
#define MODEL_ID1 0x85u
#define MODEL_ID2 0x52u
#define MODEL_NUM_PARAMS_WINDOW 4
// All ones, the value an undriven bus gives; it also answers a read that no read command
// announced.
#define MODEL_BUS_IDLE 0xFFFFu

#ifndef DCSMODEL_MEMORY_SECTION
#define DCSMODEL_MEMORY_SECTION
#endif

/*********************************************************************
 *
 *       Types
 */
typedef enum { MODEL_READ_NONE, MODEL_READ_ID, MODEL_READ_MEMORY } MODEL_READ;

// Zero is the power-on value of each field except c1 and p1, because DCSMODEL_Reset clears the
// whole struct; a new field that starts with another value must be set there too.
typedef struct {
  int Absent;
  int Awake, DisplayOn;
  U8 Madctl, Colmod;
  U8 Cmd;        /* the command whose data comes next, 0: none */
  int NumParams; /* parameter bytes of Cmd received */
  U8 aParam[MODEL_NUM_PARAMS_WINDOW];
  int c0, c1, p0, p1; /* window: columns and pages, inclusive */
  int c, p;           /* where the memory access in progress is */
  MODEL_READ Read;
  int NumRead; /* items of the read in progress delivered */
  DCSMODEL_STATS Stats;
} MODEL;

/*********************************************************************
 *
 *       Static prototypes
 */
static int _NumColumns(void);
static int _NumPages(void);
static U16* _GetpCell(int c, int p);
static void _Advance(void);
static void _TakeParam(U16 Item);
static void _TakePixel(U16 Item);
static U16 _ReadItem(void);

/*********************************************************************
 *
 *       Static data
 */
static MODEL _Model;
// Held in the panel's own orientation, row first. MADCTL decides only which cell an access
// reaches, so changing it moves no pixel already written.
static U16 _aMemory[DCSMODEL_YSIZE][DCSMODEL_XSIZE] DCSMODEL_MEMORY_SECTION;

/*********************************************************************
 *
 *       Public functions
 */
void DCSMODEL_Reset(void) {
  // Absence belongs to the bus, not to the controller's state, so it outlives the reset. Otherwise
  // the start routine, which resets the model, would bring back a controller that a test had taken
  // away.
  int Absent = _Model.Absent;
  _Model = MODEL{};
  _Model.Absent = Absent;
  _Model.c1 = DCSMODEL_XSIZE - 1;
  _Model.p1 = DCSMODEL_YSIZE - 1;
  for (int Row = 0; Row < DCSMODEL_YSIZE; Row++) {
    for (int Column = 0; Column < DCSMODEL_XSIZE; Column++) {
      _aMemory[Row][Column] = DCSMODEL_POWER_ON_PIXEL;
    }
  }
}

// Only the flag changes; memory, window and counters stay as they were.
void DCSMODEL_SetPresent(int OnOff) {
  _Model.Absent = !OnOff;
}

U16 DCSMODEL_GetPanelPixel(int Column, int Row) {
  return _aMemory[Row][Column];
}

unsigned DCSMODEL_GetPixel(int x, int y) {
#if LCD_SWAP_XY
  // With the axes exchanged, logical x counts the panel's rows: (300, 5) is row 300, column 5.
  // MADCTL plays no part here, so a wrong address mode shows up as a wrong picture.
  return _aMemory[x][y];
#else
  return _aMemory[y][x];
#endif
}

int DCSMODEL_IsDisplayOn(void) {
  return _Model.Awake && _Model.DisplayOn;
}

// Returned by value, so a caller can keep one snapshot and subtract it from a later one, as long
// as no reset, which zeroes the counters, comes between.
DCSMODEL_STATS DCSMODEL_GetStats(void) {
  return _Model.Stats;
}

/* The board's start routine: the reset line pulsed. */
int ili9320_Initializtion(void) {
  DCSMODEL_Reset();
  return 0;
}

void LCD_X_WriteCmd(U8 Cmd) {
  if (_Model.Absent) {
    return;
  }
  _Model.Stats.NumCommands++;
  // Any command ends the one before it. Parameters received so far are dropped without an error,
  // and after a command that takes no data Cmd stays 0, so that data sent next counts as an error.
  _Model.Cmd = 0;
  _Model.NumParams = 0;
  _Model.Read = MODEL_READ_NONE;
  switch (Cmd) {
  case LCD_DCS_SOFT_RESET:
    // This clears the counters as well, including the count of this command.
    DCSMODEL_Reset();
    return;
  case LCD_DCS_SLEEP_OUT:
    _Model.Awake = 1;
    return;
  case LCD_DCS_DISPLAY_ON:
    _Model.DisplayOn = 1;
    return;
  case LCD_DCS_READ_ID:
    _Model.Read = MODEL_READ_ID;
    _Model.NumRead = 0;
    return;
  case LCD_DCS_SET_COLUMN:
  case LCD_DCS_SET_PAGE:
  case LCD_DCS_ADDRESS_MODE:
  case LCD_DCS_PIXEL_FORMAT:
    _Model.Cmd = Cmd;
    return;
  case LCD_DCS_WRITE_MEMORY:
  case LCD_DCS_READ_MEMORY:
    // Both memory commands start at the window's first cell; neither continues where an earlier
    // access stopped.
    _Model.c = _Model.c0;
    _Model.p = _Model.p0;
    if (Cmd == LCD_DCS_WRITE_MEMORY) {
      _Model.Cmd = Cmd;
    } else {
      _Model.Stats.NumMemoryReads++;
      _Model.Read = MODEL_READ_MEMORY;
      _Model.NumRead = 0;
    }
    return;
  default:
    _Model.Stats.NumErrors++;
  }
}

// The current command decides where each item goes. A parameter command stays current after its
// last parameter, so surplus items reach _TakeParam and are counted as errors there.
void LCD_X_WriteData16(const U16* pData, int NumItems) {
  if (_Model.Absent) {
    return;
  }
  for (int i = 0; i < NumItems; i++) {
    _Model.Stats.NumDataItems++;
    if (_Model.Cmd == LCD_DCS_WRITE_MEMORY) {
      _TakePixel(pData[i]);
    } else if (_Model.Cmd) {
      _TakeParam(pData[i]);
    } else {
      _Model.Stats.NumErrors++;
    }
  }
}

void LCD_X_ReadData16(U16* pData, int NumItems) {
  for (int i = 0; i < NumItems; i++) {
    pData[i] = !_Model.Absent ? _ReadItem() : (U16)MODEL_BUS_IDLE;
  }
}

/*********************************************************************
 *
 *       Static functions
 */
static int _NumColumns(void) {
  return (_Model.Madctl & LCD_DCS_MADCTL_MV) ? DCSMODEL_YSIZE : DCSMODEL_XSIZE;
}

static int _NumPages(void) {
  return (_Model.Madctl & LCD_DCS_MADCTL_MV) ? DCSMODEL_XSIZE : DCSMODEL_YSIZE;
}

// c and p are addresses as the controller counts them. Mirroring comes before the exchange and
// uses the exchanged extents: on a 240 x 320 panel with MV and MX set, c = 0, p = 5 becomes c =
// 319 and lands in row 319, column 5.
static U16* _GetpCell(int c, int p) {
  if (_Model.Madctl & LCD_DCS_MADCTL_MX) {
    c = _NumColumns() - 1 - c;
  }
  if (_Model.Madctl & LCD_DCS_MADCTL_MY) {
    p = _NumPages() - 1 - p;
  }
  return (_Model.Madctl & LCD_DCS_MADCTL_MV) ? &_aMemory[c][p] : &_aMemory[p][c];
}

// The window's ends are inclusive. With columns 2..4 and pages 7..8, the cell after (4, 7) is (2,
// 8), and after (4, 8) the walk returns to (2, 7).
static void _Advance(void) {
  if (++_Model.c > _Model.c1) {
    _Model.c = _Model.c0;
    if (++_Model.p > _Model.p1) {
      _Model.p = _Model.p0;
    }
  }
}

static void _TakeParam(U16 Item) {
  int Last = (_Model.Cmd == LCD_DCS_SET_COLUMN || _Model.Cmd == LCD_DCS_SET_PAGE)
                 ? MODEL_NUM_PARAMS_WINDOW
                 : 1;
  // The bus carries 16-bit items but a parameter is one byte, so 0x0100 is refused. A refused item
  // is not stored and does not advance NumParams.
  if (_Model.NumParams >= Last || (Item & 0xFF00u)) {
    _Model.Stats.NumErrors++;
    return;
  }
  _Model.aParam[_Model.NumParams++] = (U8)Item;
  // Nothing takes effect before the last parameter, so an interrupted window command leaves the
  // old window in force.
  if (_Model.NumParams < Last) {
    return;
  }
  // High byte first: 0x01, 0x3F gives 319. After a one-byte command a and b hold leftovers, which
  // only the window cases may use.
  int a = (_Model.aParam[0] << 8) | _Model.aParam[1];
  int b = (_Model.aParam[2] << 8) | _Model.aParam[3];
  switch (_Model.Cmd) {
  case LCD_DCS_SET_COLUMN:
  case LCD_DCS_SET_PAGE: {
    // The limit follows the MADCTL in force now, so the address mode has to be sent before the
    // window: on a 240 x 320 panel, column end 319 is accepted only with MV set.
    int Limit = _Model.Cmd == LCD_DCS_SET_COLUMN ? _NumColumns() : _NumPages();
    if (a > b || b >= Limit) {
      _Model.Stats.NumErrors++;
    } else if (_Model.Cmd == LCD_DCS_SET_COLUMN) {
      _Model.c0 = a;
      _Model.c1 = b;
    } else {
      _Model.p0 = a;
      _Model.p1 = b;
    }
    break;
  }
  case LCD_DCS_ADDRESS_MODE:
    _Model.Madctl = _Model.aParam[0];
    break;
  default:
    _Model.Colmod = _Model.aParam[0];
  }
}

static void _TakePixel(U16 Item) {
  // The window is checked again because MADCTL may have changed since it was set: an end at column
  // 319, valid with MV, lies outside 240 columns without it. Checking the ends is enough, as c and
  // p never pass them. A refused pixel does not advance the position.
  if (_Model.Colmod != LCD_DCS_COLMOD_16BPP || _Model.c1 >= _NumColumns() ||
      _Model.p1 >= _NumPages()) {
    _Model.Stats.NumErrors++;
    return;
  }
  *_GetpCell(_Model.c, _Model.p) = Item;
  _Advance();
}

/* The first item of every read is a dummy. */
static U16 _ReadItem(void) {
  // Dummies and refused reads are counted too.
  _Model.Stats.NumReadItems++;
  int n = _Model.NumRead++;
  switch (_Model.Read) {
  case MODEL_READ_ID: {
    static const U16 _aId[] = {0, MODEL_ID0, MODEL_ID1, MODEL_ID2};
    // Reading past the last ID byte gives 0 and is no error.
    return n < (int)(sizeof(_aId) / sizeof(_aId[0])) ? _aId[n] : (U16)0;
  }
  case MODEL_READ_MEMORY: {
    // The dummy leaves the position alone, so the second item is the window's first pixel.
    if (n == 0) {
      return 0;
    }
    U16 Item = *_GetpCell(_Model.c, _Model.p);
    _Advance();
    return Item;
  }
  default:
    _Model.Stats.NumErrors++;
    return (U16)MODEL_BUS_IDLE;
  }
}
