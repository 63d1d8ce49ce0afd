// The windows and steps of WMRepaintScene.h. The steps are chosen so that every kind of
// change uncovers something: a window below, a child, the desktop, a part of the display
// edge.

#include "WMRepaintScene.h"

#include "GUI_Private.h"
#include "HARNESS_Crc32.h"

namespace {

struct WindowDef {
  int Id;
  int ParentId; // 0: the desktop
  int x0, y0, xSize, ySize;
  U16 Style;
};

// Created in this order, each above the ones before it; positions relative to the parent.
const WindowDef aWindowDef[] = {
    {1, 0, 20, 20, 120, 80, WM_CF_SHOW},   // A
    {2, 0, 80, 60, 130, 100, WM_CF_SHOW},  // B
    {3, 2, 10, 10, 50, 30, WM_CF_SHOW},    // C, inside B
    {4, 0, 190, 20, 110, 70, WM_CF_SHOW},  // D
    {5, 4, 60, 40, 40, 25, WM_CF_SHOW},    // E, inside D
    {6, 0, 150, 150, 100, 70, WM_CF_HIDE}, // F, hidden at first
};

const WMRS_STEP aStep[] = {
    {"move B over its neighbours", WMRS_MOVE, 2, 40, 30, 0, 0},
    {"bring A to the top", WMRS_TOP, 1, 0, 0, 0, 0},
    {"shrink B", WMRS_SETSIZE, 2, 70, 60, 0, 0},
    {"grow B", WMRS_RESIZE, 2, 60, 50, 0, 0},
    {"hide A", WMRS_HIDE, 1, 0, 0, 0, 0},
    {"show F over B", WMRS_SHOW, 6, 0, 0, 0, 0},
    {"show A again", WMRS_SHOW, 1, 0, 0, 0, 0},
    {"send F to the bottom", WMRS_BOTTOM, 6, 0, 0, 0, 0},
    {"move D and its child over A and B", WMRS_MOVE, 4, -100, 60, 0, 0},
    {"invalidate a rectangle of B", WMRS_INVALIDATE, 2, 5, 5, 30, 20},
    {"delete B and its child", WMRS_DELETE, 2, 0, 0, 0, 0},
    {"move A partly off the display", WMRS_MOVETO, 1, -50, 180, 0, 0},
    {"hide D and its child", WMRS_HIDE, 4, 0, 0, 0, 0},
    {"move E inside the hidden D", WMRS_MOVE, 5, -40, -30, 0, 0},
    {"show D again", WMRS_SHOW, 4, 0, 0, 0, 0},
};
constexpr int kNumSteps = static_cast<int>(sizeof(aStep) / sizeof(aStep[0]));

WM_HWIN _ahWin[WM_REPAINT_SCENE_NUM_IDS];
int _aNumPaints[WM_REPAINT_SCENE_NUM_IDS];
int _Gen;

void _cbWindow(WM_MESSAGE* pMsg) {
  int Id = WMRepaintScene_GetId(pMsg->hWin);
  if (pMsg->MsgId == WM_DELETE) {
    _ahWin[Id] = 0;
  } else if (pMsg->MsgId == WM_PAINT) {
    _aNumPaints[Id]++;
    GUI_SetBkColor(WMRepaintScene_Color(Id, _Gen));
    GUI_Clear(); // the whole window: the clipping keeps it to the invalid area
  }
}

void _PutLittleEndian(U8* p, U32 v) {
  for (int i = 0; i < 4; i++) {
    p[i] = static_cast<U8>(v >> (8 * i));
  }
}

} // namespace

void WMRepaintScene_Begin(void) {
  _Gen = 0;
  for (int i = 0; i < WM_REPAINT_SCENE_NUM_IDS; i++) {
    _ahWin[i] = 0;
    _aNumPaints[i] = 0;
  }
  _ahWin[0] = WM_GetDesktopWindow();
  WM_SetCallback(_ahWin[0], _cbWindow);
  for (const WindowDef& Def : aWindowDef) {
    _ahWin[Def.Id] = WM_CreateWindowAsChild(Def.x0, Def.y0, Def.xSize, Def.ySize,
                                            _ahWin[Def.ParentId], Def.Style, _cbWindow, 0);
  }
}

int WMRepaintScene_NumSteps(void) {
  return kNumSteps;
}

const WMRS_STEP* WMRepaintScene_GetStep(int i) {
  return &aStep[i];
}

void WMRepaintScene_DoStep(int i) {
  const WMRS_STEP& s = aStep[i];
  WM_HWIN h = _ahWin[s.Id];
  _Gen = i + 1;
  switch (s.Kind) {
  case WMRS_MOVE:
    WM_MoveWindow(h, s.a, s.b);
    break;
  case WMRS_MOVETO:
    WM_MoveTo(h, s.a, s.b);
    break;
  case WMRS_SETSIZE:
    WM_SetSize(h, s.a, s.b);
    break;
  case WMRS_RESIZE:
    WM_ResizeWindow(h, s.a, s.b);
    break;
  case WMRS_HIDE:
    WM_HideWindow(h);
    break;
  case WMRS_SHOW:
    WM_ShowWindow(h);
    break;
  case WMRS_TOP:
    WM_BringToTop(h);
    break;
  case WMRS_BOTTOM:
    WM_BringToBottom(h);
    break;
  case WMRS_DELETE:
    WM_DeleteWindow(h);
    break;
  case WMRS_INVALIDATE: {
    GUI_RECT r = {static_cast<I16>(s.a), static_cast<I16>(s.b), static_cast<I16>(s.c),
                  static_cast<I16>(s.d)};
    WM_InvalidateRect(h, &r);
    break;
  }
  }
}

WM_HWIN WMRepaintScene_GetWindow(int Id) {
  return _ahWin[Id];
}

int WMRepaintScene_GetId(WM_HWIN hWin) {
  for (int i = 0; i < WM_REPAINT_SCENE_NUM_IDS; i++) {
    if (hWin && _ahWin[i] == hWin) {
      return i;
    }
  }
  return -1;
}

// Red tells the window, green the generation; blue keeps them apart from black and white.
GUI_COLOR WMRepaintScene_Color(int Id, int Gen) {
  U32 r = static_cast<U32>(8 + 32 * Id);
  U32 g = static_cast<U32>(8 + 12 * Gen);
  return r | (g << 8) | (0x60u << 16);
}

int WMRepaintScene_NumPaints(int Id) {
  return _aNumPaints[Id];
}

U32 WMRepaintScene_Run(void) {
  U8 aCrc[4 * (kNumSteps + 1)];
  WMRepaintScene_Begin();
  WM_Exec();
  _PutLittleEndian(aCrc, HARNESS_FrameBufferCrc32());
  for (int i = 0; i < kNumSteps; i++) {
    WMRepaintScene_DoStep(i);
    WM_Exec();
    _PutLittleEndian(aCrc + 4 * (i + 1), HARNESS_FrameBufferCrc32());
  }
  return HARNESS_Crc32(aCrc, sizeof(aCrc));
}
