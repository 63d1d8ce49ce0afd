/*
 * DEMO_Timers: software timers driving an animation. Three one-shot timers with their own
 * periods re-arm themselves from their callbacks: a bouncing block, a bar graph and a
 * clock of the animation's own time.
 *
 * Every timer keeps its next due time itself and re-arms for exactly that time, so the
 * picture after n steps of a timer does not depend on when the callbacks ran. Live, the
 * first due times follow the clock and the timers run for ever. Fixed, they lie far in the
 * past and each timer stops after the steps of TIM_FIXED_MS: one pass of GUI_TIMER_Exec
 * plays the first TIM_FIXED_MS of the animation at once, in the order of the due times.
 */

#include "DEMO_Private.h"

#include "Fonts/GUI_FontDejaVuSans13.h"

/*********************************************************************
 *
 *       Defines
 */
#define TIM_FIXED_MS 1500
#define TIM_FIXED_BACK_MS 1000000 /* the fixed run's due times lie this far before now */
#define TIM_MAX_EXEC_PASSES 100   /* the fixed run needs one; a bound, not a wait */

#define TIM_BOX_X0 8
#define TIM_BOX_Y0 (DEMO_CONTENT_Y0 + 40)
#define TIM_BOX_X1 199
#define TIM_BOX_Y1 (DEMO_YSIZE - 34)
#define TIM_BLOCK_SIZE 16
#define TIM_BLOCK_DX 7
#define TIM_BLOCK_DY 5

#define TIM_NUM_BARS 8
#define TIM_BAR_X0 212
#define TIM_BAR_XSIZE 11
#define TIM_BAR_Y1 TIM_BOX_Y1
#define TIM_BAR_MAX 120

#define TIM_COLOR_BOX 0x201008u
#define TIM_COLOR_BLOCK 0x0080FFu /* orange */
#define TIM_COLOR_TRAIL 0x604010u

#define TIM_CLOCK_PERIOD 500

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  const char* pName;
  int Period;
  void (*pfDraw)(int Step);
  GUI_TIMER_HANDLE hTimer;
  int Due;
  int Step;
  int MaxSteps; /* 0: no end */
} TIM_ANIM;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _Run(void);
static void _End(void);
static void _cbTimer(GUI_TIMER_MESSAGE* pTM);
static void _DrawBlock(int Step);
static void _DrawBars(int Step);
static void _DrawClock(int Step);
static int _Bounce(int Pos, int Range);
static void _BlockPos(int Step, int* px, int* py);

/*********************************************************************
 *
 *       Static data
 */
static TIM_ANIM _aAnim[] = {
    {"block", 30, _DrawBlock, 0, 0, 0, 0},
    {"bars", 120, _DrawBars, 0, 0, 0, 0},
    {"clock", TIM_CLOCK_PERIOD, _DrawClock, 0, 0, 0, 0},
};

#define TIM_NUM_ANIMS ((int)(sizeof(_aAnim) / sizeof(_aAnim[0])))

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenTimers = {"timers", "Software timers", _Show, _Run, _End};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringAt("Three one-shot timers re-arm themselves:", 8, DEMO_CONTENT_Y0 + 2);
  GUI_GotoXY(8, DEMO_CONTENT_Y0 + 19);
  for (int i = 0; i < TIM_NUM_ANIMS; i++) {
    GUI_DispString(i ? ", " : "");
    GUI_DispString(_aAnim[i].pName);
    GUI_DispString(" ");
    GUI_DispDecMin(_aAnim[i].Period);
    GUI_DispString(" ms");
  }
  GUI_SetColor(TIM_COLOR_BOX);
  GUI_FillRect(TIM_BOX_X0, TIM_BOX_Y0, TIM_BOX_X1, TIM_BOX_Y1);
  int Base = GUI_GetTime();
  if (Mode == DEMO_MODE_FIXED) {
    Base -= TIM_FIXED_BACK_MS;
  }
  for (int i = 0; i < TIM_NUM_ANIMS; i++) {
    TIM_ANIM* pAnim = &_aAnim[i];
    pAnim->Step = 0;
    pAnim->MaxSteps = Mode == DEMO_MODE_FIXED ? TIM_FIXED_MS / pAnim->Period : 0;
    pAnim->pfDraw(0);
    pAnim->Due = Base + pAnim->Period;
    pAnim->hTimer = GUI_TIMER_Create(_cbTimer, 0, (U32)i, 0);
    GUI_TIMER_SetDelay(pAnim->hTimer, pAnim->Due);
  }
  GUI_SetColor(DEMO_COLOR_LABEL);
}

static void _Run(void) {
  for (int i = 0; i < TIM_MAX_EXEC_PASSES && GUI_TIMER_Exec(); i++) {
  }
}

static void _End(void) {
  for (int i = 0; i < TIM_NUM_ANIMS; i++) {
    GUI_TIMER_Delete(_aAnim[i].hTimer);
    _aAnim[i].hTimer = 0;
  }
}

/* Draws on the desktop in its own colours: the callback runs in whatever context the
 * task that called GUI_TIMER_Exec has. */
static void _cbTimer(GUI_TIMER_MESSAGE* pTM) {
  TIM_ANIM* pAnim = &_aAnim[pTM->Context];
  pAnim->Step++;
  WM_HWIN hPrev = WM_SelectWindow(0);
  GUI_SetTextMode(GUI_TM_NORMAL);
  GUI_SetBkColor(DEMO_COLOR_BK);
  pAnim->pfDraw(pAnim->Step);
  WM_SelectWindow(hPrev);
  if (pAnim->MaxSteps == 0 || pAnim->Step < pAnim->MaxSteps) {
    pAnim->Due += pAnim->Period;
    GUI_TIMER_SetDelay(pAnim->hTimer, pAnim->Due);
  }
}

/* Position Pos folded into 0 .. Range, back and forth. */
static int _Bounce(int Pos, int Range) {
  int p = Pos % (2 * Range);
  return p <= Range ? p : 2 * Range - p;
}

static void _BlockPos(int Step, int* px, int* py) {
  *px = TIM_BOX_X0 + _Bounce(Step * TIM_BLOCK_DX, TIM_BOX_X1 - TIM_BOX_X0 + 1 - TIM_BLOCK_SIZE);
  *py = TIM_BOX_Y0 + _Bounce(Step * TIM_BLOCK_DY, TIM_BOX_Y1 - TIM_BOX_Y0 + 1 - TIM_BLOCK_SIZE);
}

/* The block leaves a fading trail: the last position is painted dimmer, not erased. */
static void _DrawBlock(int Step) {
  int x, y;
  if (Step > 0) {
    _BlockPos(Step - 1, &x, &y);
    GUI_SetColor(TIM_COLOR_TRAIL);
    GUI_FillRect(x, y, x + TIM_BLOCK_SIZE - 1, y + TIM_BLOCK_SIZE - 1);
  }
  _BlockPos(Step, &x, &y);
  GUI_SetColor(TIM_COLOR_BLOCK);
  GUI_FillRect(x, y, x + TIM_BLOCK_SIZE - 1, y + TIM_BLOCK_SIZE - 1);
  GUI_SetColor(GUI_WHITE);
  GUI_FillRect(x + 4, y + 4, x + TIM_BLOCK_SIZE - 5, y + TIM_BLOCK_SIZE - 5);
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_DispStringAt("block steps ", TIM_BOX_X0, TIM_BOX_Y1 + 6);
  GUI_DispDecSpace(Step, 5);
}

/* Heights from a linear congruential sequence of the step: the same on every machine. */
static void _DrawBars(int Step) {
  U32 Seed = (U32)Step * 2654435761u + 12345u;
  for (int i = 0; i < TIM_NUM_BARS; i++) {
    Seed = Seed * 1103515245u + 12345u;
    int h = 8 + (int)((Seed >> 16) % (TIM_BAR_MAX - 8));
    int x = TIM_BAR_X0 + i * (TIM_BAR_XSIZE + 1);
    GUI_SetColor(TIM_COLOR_BOX);
    GUI_FillRect(x, TIM_BAR_Y1 - TIM_BAR_MAX + 1, x + TIM_BAR_XSIZE - 1, TIM_BAR_Y1 - h);
    GUI_SetColor(h > 90 ? GUI_RED : h > 50 ? GUI_YELLOW : GUI_GREEN);
    GUI_FillRect(x, TIM_BAR_Y1 - h + 1, x + TIM_BAR_XSIZE - 1, TIM_BAR_Y1);
  }
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_DispStringAt("bar steps ", TIM_BAR_X0, TIM_BOX_Y1 + 6);
  GUI_DispDecSpace(Step, 3);
}

static void _DrawClock(int Step) {
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_SetColor(DEMO_COLOR_VALUE);
  GUI_DispStringAt("animation time ", TIM_BOX_X0, TIM_BOX_Y1 + 16);
  GUI_DispFloatFix((float)(Step * TIM_CLOCK_PERIOD) / 1000.0f, 6, 1);
  GUI_DispString(" s");
}
