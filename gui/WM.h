/*
 * WM.h: the window manager. Windows form a tree below the desktop; each is a memory block
 * holding a WM_Obj (plus any extra bytes its creator asked for) and is named by its handle.
 * Siblings are kept bottom to top: a parent's first child is the lowest, the last one is
 * drawn over all the others. A child lies inside its parent: whatever of it sticks out is
 * invisible, and a window is covered by its own children and by every sibling of it or of
 * its ancestors that lies above.
 *
 * Window rectangles are screen coordinates. Every public function takes the library lock;
 * the WM__ functions expect the caller to hold it already. A handle that names no window
 * (0, deleted, or another kind of block) makes the public functions do nothing and return
 * 0.
 */
#ifndef WM_H
#define WM_H

#include "GUI.h"
#include "WM_GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Handles, messages and window objects
 */
typedef GUI_HWIN WM_HWIN; /* 0: no window */
#define WM_HWIN_NULL (0)

/* Message identifiers. */
#define WM_CREATE 1             /* sent once the window is in the tree */
#define WM_MOVE 3               /* the window (and its descendants) moved */
#define WM_SIZE 6               /* the window's size changed */
#define WM_DELETE 11            /* sent before the window's children are deleted */
#define WM_TOUCH 12             /* Data.p: GUI_PID_STATE in window coordinates, or null */
#define WM_TOUCH_CHILD 13       /* Data.p: the WM_TOUCH message of descendant hWinSrc */
#define WM_PAINT 15             /* Data.p: the GUI_RECT to repaint, window coordinates */
#define WM_PID_STATE_CHANGED 17 /* Data.p: WM_PID_STATE_CHANGED_INFO */
#define WM_CAPTURE_RELEASED 18  /* the window has lost the pointer capture */
#define WM_SET_ENABLE 19        /* Data.v: 1 enabled, 0 disabled */
#define WM_NOTIFY_PARENT 38     /* hWinSrc: the child, Data.v: a WM_NOTIFICATION_ code */
#define WM_USER 0x400           /* the first identifier left to applications */

/* What a child (a widget) tells its parent with WM_NOTIFY_PARENT. */
#define WM_NOTIFICATION_CLICKED 1       /* the pointer went down on it */
#define WM_NOTIFICATION_RELEASED 2      /* ... and came up on it: one click */
#define WM_NOTIFICATION_MOVED_OUT 3     /* ... and left it while down: no click */
#define WM_NOTIFICATION_VALUE_CHANGED 5 /* its value (check mark, slider position) changed */

typedef struct {
  int MsgId;
  WM_HWIN hWin;    /* the receiver */
  WM_HWIN hWinSrc; /* the sender, where the message has one */
  union {
    const void* p;
    int v;
    GUI_COLOR Color;
  } Data;
} WM_MESSAGE;

typedef void WM_CALLBACK(WM_MESSAGE* pMsg);

typedef struct {
  GUI_RECT Rect;        /* screen coordinates */
  GUI_RECT InvalidRect; /* what to repaint, screen coordinates, while WM_SF_INVALID is set */
  WM_CALLBACK* cb;      /* may be null: the window ignores messages */
  WM_HWIN hNextLin;     /* next window of the list of all windows */
  WM_HWIN hParent;      /* 0 for the desktop */
  WM_HWIN hFirstChild;  /* the lowest child */
  WM_HWIN hNext;        /* the next sibling above */
  U16 Status;           /* WM_SF_ bits */
} WM_Obj;

/* The object of a window, for code that holds the lock and knows h is a window (the
 * library's own modules, which include GUI_Private.h). */
#define WM_H2P(h) ((WM_Obj*)GUI_ALLOC_h2p(h))
/* The object of hWin, or null when it names no window; for code that holds the lock. */
WM_Obj* WM__GetObj(WM_HWIN hWin);
/* The window painted after hWin, the next one of all windows in drawing order (parent
 * before its children, lower siblings before higher ones); 0 after the last. Lock held. */
WM_HWIN WM__GetNextInZOrder(WM_HWIN hWin);
/* pRect (screen coordinates; null: each window whole) is to be repainted in hWin and in
 * its descendants. Lock held. */
void WM__InvalidateTree(WM_HWIN hWin, const GUI_RECT* pRect);
/* If hWin is on the screen (it and its ancestors shown): its rectangle is to be repainted
 * in every window painted before it, whatever it covers. Called before it goes away from
 * there. Lock held. */
void WM__InvalidateBelow(WM_HWIN hWin);
/* Clears WM_SF_INVALID; every window that goes away passes here. Lock held. */
void WM__Validate(WM_Obj* pWin);
/* Windows with something invalid. Lock held. */
int WM__GetNumInvalid(void);

/* Creation flags; the status bits of the same name mean the same. */
#define WM_CF_HIDE 0
#define WM_CF_SHOW (1 << 1)     /* visible */
#define WM_CF_DISABLED (1 << 4) /* receives no input messages */
#define WM_CF_FGND 0            /* created above its siblings */
#define WM_CF_BGND (1 << 6)     /* created below its siblings */
#define WM_SF_ISVIS WM_CF_SHOW
#define WM_SF_DISABLED WM_CF_DISABLED
#define WM_SF_DELETING (1 << 8) /* being deleted: no further messages, no second delete */
#define WM_SF_INVALID (1 << 9)  /* InvalidRect is to be repainted */
#define WM_SF_PAINTED (1 << 10) /* painted by the WM_Exec that is running */

/*********************************************************************
 *
 *       Start-up and the desktop
 */
/* Called by GUI_Init after the display has started. Creates the desktop, the size of the
 * display, and selects it; a second call first deletes every window of the first. */
void WM_Init(void);
WM_HWIN WM_GetDesktopWindow(void); /* 0 before WM_Init */

/*********************************************************************
 *
 *       Creating, deleting, moving, z-order, visibility
 */
/* x0, y0 relative to the parent's top-left corner (hParent 0: the desktop). The block
 * holds a WM_Obj followed by NumExtraBytes zeroed bytes (a widget's own fields). The
 * window gets WM_CREATE before this returns. 0 when the pool is full. */
WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U16 Style,
                               WM_CALLBACK* cb, int NumExtraBytes);
/* A child of the desktop, at screen position x0, y0. */
WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U16 Style, WM_CALLBACK* cb,
                        int NumExtraBytes);
/* Sends WM_DELETE, deletes the children, then unlinks and frees the window. Critical
 * handles naming it become 0, a capture by it ends, and if it was the active window the
 * desktop becomes active. The desktop itself cannot be deleted. */
void WM_DeleteWindow(WM_HWIN hWin);
void WM_MoveWindow(WM_HWIN hWin, int dx, int dy); /* with its descendants; sends WM_MOVE */
void WM_MoveTo(WM_HWIN hWin, int x, int y);       /* x, y relative to the parent */
/* x0, y0 stay; sizes below 1 are taken as 1. Sends WM_SIZE when the size changes. */
void WM_SetSize(WM_HWIN hWin, int xSize, int ySize);
void WM_ResizeWindow(WM_HWIN hWin, int dx, int dy); /* the size grows by dx, dy */
void WM_BringToTop(WM_HWIN hWin);                   /* above all its siblings */
void WM_BringToBottom(WM_HWIN hWin);                /* below all its siblings */
void WM_ShowWindow(WM_HWIN hWin);
void WM_HideWindow(WM_HWIN hWin);
int WM_IsVisible(WM_HWIN hWin); /* its own flag; hidden ancestors hide it as well */
WM_CALLBACK* WM_SetCallback(WM_HWIN hWin, WM_CALLBACK* cb); /* returns the previous one */

/*********************************************************************
 *
 *       Repainting
 *
 * A window draws itself when its callback gets WM_PAINT: WM_Exec sends it to every window
 * with something invalid, bottom to top, with the window selected, its origin set and the
 * drawing clipped to the visible parts of the invalid area. Data.p points to that area in
 * window coordinates; drawing outside it is cut away, so a callback may simply draw
 * everything. Each paint starts from the context WM_Exec was called with (colours, font,
 * draw mode, the display selected), and WM_Exec gives that context back when it is done.
 *
 * Each window keeps one invalid rectangle in its own block (WM_Obj.InvalidRect), so
 * invalidating costs no memory at all: what is invalidated more than once becomes the
 * smallest rectangle that holds all of it, and what lies between the parts is repainted
 * too. Invalid areas are cut to the window's rectangle.
 *
 * The window manager invalidates by itself: a new window, a window shown or brought to the
 * top (with its descendants), a moved or resized window (with its descendants, where it is
 * now), and, where a visible window was, whatever lay below it when it moves, shrinks, is
 * hidden or deleted: its lower siblings, its ancestors and theirs, and the desktop. The
 * desktop is painted by its callback (WM_SetCallback) or, without one, filled with the
 * desktop colour; with neither it is left as it is.
 */
/* pRect: window coordinates; null: the whole window. Its children are not invalidated:
 * they lie over it and paint themselves. */
void WM_InvalidateRect(WM_HWIN hWin, const GUI_RECT* pRect);
void WM_InvalidateWindow(WM_HWIN hWin);
/* Screen coordinates: every window that the rectangle overlaps, the desktop included;
 * null: every window whole. */
void WM_InvalidateArea(const GUI_RECT* pRect);
void WM_ValidateWindow(WM_HWIN hWin); /* nothing of it is to be repainted */
/* The invalid rectangle in window coordinates into *pRect; 0 (and *pRect untouched) when
 * nothing of the window is invalid. */
int WM_GetInvalidRect(WM_HWIN hWin, GUI_RECT* pRect);
/* Paints every window that has something invalid, each once: a window invalidated again
 * while this runs (by a callback) is painted by the next call if this one has passed it.
 * Windows that are hidden or fully covered are not painted and become valid. Returns 1
 * when a window was painted, else 0, so `while (WM_Exec()) {}` paints until all is valid.
 * Callbacks may invalidate, create, move or delete windows; a WM_Exec they call does
 * nothing and returns 0. Not to be called from inside a visible-parts loop (WM_GUI.h). */
int WM_Exec(void);
/* Paints hWin now if it has something invalid; its descendants are left alone. */
void WM_Update(WM_HWIN hWin);
/* Fills the desktop where it is painted and has no callback; GUI_INVALID_COLOR (the start
 * value) leaves it as it is. Returns the previous colour. Invalidates the desktop. */
GUI_COLOR WM_SetDesktopColor(GUI_COLOR Color);

/*********************************************************************
 *
 *       Tree queries
 */
int WM_IsWindow(WM_HWIN hWin);
WM_HWIN WM_GetParent(WM_HWIN hWin);      /* 0 for the desktop */
WM_HWIN WM_GetFirstChild(WM_HWIN hWin);  /* the lowest child */
WM_HWIN WM_GetNextSibling(WM_HWIN hWin); /* the next one above */
/* Nonzero when hParent is an ancestor of hWin (a window is not its own ancestor). */
int WM__IsAncestor(WM_HWIN hWin, WM_HWIN hParent);
/* The topmost visible window at screen point x, y; parts of a child outside its parent do
 * not count. 0 outside the desktop. */
WM_HWIN WM_Screen2hWin(int x, int y);

/*********************************************************************
 *
 *       Geometry
 */
void WM_GetWindowRectEx(WM_HWIN hWin, GUI_RECT* pRect); /* screen coordinates */
void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT* pRect); /* (0, 0) to (xSize-1, ySize-1) */
void WM_GetClientRect(GUI_RECT* pRect);                 /* of the active window */
int WM_GetWindowOrgX(WM_HWIN hWin);
int WM_GetWindowOrgY(WM_HWIN hWin);
int WM_GetWindowSizeX(WM_HWIN hWin);
int WM_GetWindowSizeY(WM_HWIN hWin);

/*********************************************************************
 *
 *       The active window
 */
/* Drawing goes to the active window: sets the context's hAWin and its origin xOff, yOff.
 * 0 selects the desktop. Returns the previously active window. */
WM_HWIN WM_SelectWindow(WM_HWIN hWin);
WM_HWIN WM_GetActiveWindow(void);

/*********************************************************************
 *
 *       Messages
 */
/* Calls the window's callback with pMsg->hWin set to hWin. */
void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg);
/* The same without the lock or the check that hWin is a window. */
void WM__SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg);
/* WM__SendMessage unless the window itself is disabled. */
void WM__SendMessageIfEnabled(WM_HWIN hWin, WM_MESSAGE* pMsg);

/*********************************************************************
 *
 *       Enabling
 */
void WM_EnableWindow(WM_HWIN hWin);  /* sends WM_SET_ENABLE with 1 when it changes */
void WM_DisableWindow(WM_HWIN hWin); /* sends WM_SET_ENABLE with 0 when it changes */
int WM_IsEnabled(WM_HWIN hWin);

/*********************************************************************
 *
 *       Pointer capture
 */
/* The capturing window gets all pointer messages wherever the pointer is. With
 * WM__CaptureReleaseAuto set, the pointer dispatch ends the capture on release. */
extern WM_HWIN WM__hCapture;
extern char WM__CaptureReleaseAuto;
void WM_SetCapture(WM_HWIN hWin, int AutoRelease);
/* Ends any capture; the window that had it gets WM_CAPTURE_RELEASED. */
void WM_ReleaseCapture(void);
int WM_HasCaptured(WM_HWIN hWin);

/*********************************************************************
 *
 *       Critical handles
 *
 * A registered WM_CRITICAL_HANDLE is set to 0 when the window it names is deleted, so
 * code that sends messages (whose callbacks may delete windows) reads hWin afresh after
 * each one. Register for as long as the record lives; registering twice is harmless.
 */
typedef struct WM_CRITICAL_HANDLE {
  struct WM_CRITICAL_HANDLE* pNext;
  volatile WM_HWIN hWin;
} WM_CRITICAL_HANDLE;

void WM__AddCriticalHandle(WM_CRITICAL_HANDLE* pCH);
void WM__RemoveCriticalHandle(WM_CRITICAL_HANDLE* pCH);

/* The modal window: pointer input outside it and its descendants is ignored. Registered
 * by WM_Init. */
extern WM_CRITICAL_HANDLE WM__CHWinModal;
/* The window touched last while the pointer was pressed; defined and registered by the
 * pointer dispatch. */
extern WM_CRITICAL_HANDLE WM__CHWinLast;
void WM_MakeModal(WM_HWIN hWin); /* 0 ends the modal state */

/*********************************************************************
 *
 *       Pointer input
 */
typedef struct {
  int x, y; /* window coordinates */
  U8 State;
  U8 StatePrev;
} WM_PID_STATE_CHANGED_INFO;

typedef void WM_tfPollPID(void);
typedef int WM_tfHandlePID(void);

/* The state the pointer dispatch sent last, screen coordinates; all zero at start. */
extern GUI_PID_STATE WM_PID__StateLast;
/* Polls the pointer device, if set; null at start. */
extern WM_tfPollPID* WM_pfPollPID;

/* Stores pf as the poll hook and returns the previous one; takes no lock. */
WM_tfPollPID* WM_SetpfPollPID(WM_tfPollPID* pf);

#if GUI_SUPPORT_TOUCH
/* Dispatches the state of GUI_PID_GetState if it differs from WM_PID__StateLast: the
 * window under the pointer (or the capturing one) gets WM_PID_STATE_CHANGED when the
 * pressed state changed and WM_TOUCH while or after it is pressed, its ancestors
 * WM_TOUCH_CHILD; the window touched last is told when the pointer left it or was
 * released elsewhere. Outside the modal window nothing is sent. 1 when a touch message
 * was due (pressed now or before), else 0. Callbacks may delete windows, draw, or
 * capture the pointer. */
int WM_HandlePID(void);
/* 1 when there is no modal window or hWin is the modal window or lies inside it. */
int WM__IsInModalArea(WM_HWIN hWin);
/* Sends a copy of pMsg to hWin, then WM_TOUCH_CHILD (Data.p: pMsg, hWinSrc: hWin) to
 * each of its ancestors, nearest first, while they remain windows. */
void WM__SendPIDMessage(WM_HWIN hWin, WM_MESSAGE* pMsg);
/* Converts the GUI_PID_STATE that pMsg->Data.p points to (if any) in place from screen
 * to hWin's coordinates, then WM__SendPIDMessage; nothing when hWin is no window. */
void WM__SendTouchMessage(WM_HWIN hWin, WM_MESSAGE* pMsg);
#endif

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* WM_H */
