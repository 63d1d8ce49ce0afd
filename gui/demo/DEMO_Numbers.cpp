/*
 * DEMO_Numbers: number output. Each row names a call and shows what it draws: fixed
 * widths, signs, decimal shifts, spaces, the fewest places, and floats with rounding.
 */

#include "DEMO_Private.h"

#include "Fonts/GUI_FontDejaVuSans13.h"

/*********************************************************************
 *
 *       Defines
 */
#define NUM_X0 6
// Labels start at x = 6, so a call text has 208 pixels before it reaches the value. Labels are
// drawn first, so a longer one would be painted over by the value's opaque box.
#define NUM_VALUE_X 214
// The twelve rows of _aRow take 12 * 18 = 216 pixels of the 240 pixel display; one more row would
// leave only 6 for the title bar.
#define NUM_ROW_YSIZE 18

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  // Only printed, never parsed: the arguments here and those in the pfShow function have to be
  // changed together.
  const char* pCall;
  // Draws at the text position, font and colours that _Show has just set, so it must not move the
  // cursor first.
  void (*pfShow)(void);
} NUM_ROW;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _Dec(void) {
  GUI_DispDec(1234, 6);
}
static void _SDec(void) {
  GUI_DispSDec(-42, 5);
}
// A shift of 5 puts the point before the last five digits, so the integer 314159 reads as 3.14159.
static void _DecShift(void) {
  GUI_DispDecShift(314159, 8, 5);
}
static void _SDecShift(void) {
  GUI_DispSDecShift(2500, 7, 2);
}
static void _DecMin(void) {
  GUI_DispDecMin(-987654);
}
static void _DecSpace(void) {
  GUI_DispDecSpace(-5, 4);
}
static void _AddDec(void);
static void _FloatFix(void) {
  GUI_DispFloatFix(3.14159f, 7, 3);
}
static void _SFloatFix(void) {
  GUI_DispSFloatFix(-2.5f, 6, 2);
}
static void _FloatMin(void) {
  GUI_DispFloatMin(-0.5f, 1);
}
static void _SFloatMin(void) {
  GUI_DispSFloatMin(1.25f, 1);
}
static void _Float(void) {
  GUI_DispFloat(3.14159f, 6);
}

/*********************************************************************
 *
 *       Static data
 */
static const NUM_ROW _aRow[] = {
    {"GUI_DispDec(1234, 6)", _Dec},
    {"GUI_DispSDec(-42, 5)", _SDec},
    {"GUI_DispDecShift(314159, 8, 5)", _DecShift},
    {"GUI_DispSDecShift(2500, 7, 2)", _SDecShift},
    {"GUI_DispDecMin(-987654)", _DecMin},
    {"GUI_DispDecSpace(-5, 4)", _DecSpace},
    {"GUI_AddDec(77, 4) + \" kg\"", _AddDec},
    {"GUI_DispFloatFix(3.14159, 7, 3)", _FloatFix},
    {"GUI_DispSFloatFix(-2.5, 6, 2)", _SFloatFix},
    {"GUI_DispFloatMin(-0.5, 1)", _FloatMin},
    {"GUI_DispSFloatMin(1.25, 1)", _SFloatMin},
    {"GUI_DispFloat(3.14159, 6)", _Float},
};

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenNumbers = {"numbers", "Number output", _Show, 0, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  int y = DEMO_CONTENT_Y0;
  for (unsigned i = 0; i < sizeof(_aRow) / sizeof(_aRow[0]); i++) {
    GUI_SetColor(i % 2 ? DEMO_COLOR_BK : 0x403020u);
    GUI_FillRect(0, y, DEMO_XSIZE - 1, y + NUM_ROW_YSIZE - 1);
    GUI_SetBkColor(i % 2 ? DEMO_COLOR_BK : 0x403020u);
    GUI_SetFont(&GUI_FontDejaVuSans13);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetColor(DEMO_COLOR_LABEL);
    GUI_DispStringAt(_aRow[i].pCall, NUM_X0, y);
    /* Opaque, so that leading spaces show as the field they fill. */
    GUI_SetTextMode(GUI_TM_NORMAL);
    GUI_SetColor(DEMO_COLOR_VALUE);
    GUI_SetBkColor(GUI_DARKBLUE);
    // Needed after the label, because drawing that text moved the cursor that pfShow starts from.
    GUI_GotoXY(NUM_VALUE_X, y);
    _aRow[i].pfShow();
    y += NUM_ROW_YSIZE;
  }
  // Puts back the colours DEMO__DrawFrame left, since the last row ends with the value colours.
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_SetColor(DEMO_COLOR_LABEL);
}

static void _AddDec(void) {
  char ac[12];
  char* p = ac;
  // Takes the address of p to advance it past the digits; ac still marks the start for the output
  // below.
  GUI_AddDec(77, 4, &p);
  GUI_DispString(ac);
  GUI_DispString(" kg");
}
