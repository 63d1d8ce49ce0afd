/*
 * GUI.h: the public interface of the graphics library.
 *
 * All state is in the one drawing context; no function takes a context argument. With
 * GUI_OS every public function takes the library lock itself. Coordinates passed to the
 * GUI_ functions are window coordinates of the active window.
 *
 * Sections per family; a module's declarations go into the section of its family.
 */
#ifndef GUI_H
#define GUI_H

#include "GUIType.h"
#include "GUI_ConfDefaults.h"
#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Memory handles
 */
typedef GUI_ALLOC_DATATYPE GUI_HMEM; /* 0: no block */
#define GUI_HMEM_NULL (0)

/*********************************************************************
 *
 *       Draw modes, text modes, alignment, styles
 */
#define GUI_DRAWMODE_NORMAL LCD_DRAWMODE_NORMAL
#define GUI_DRAWMODE_XOR LCD_DRAWMODE_XOR
#define GUI_DRAWMODE_TRANS LCD_DRAWMODE_TRANS
#define GUI_DRAWMODE_REV LCD_DRAWMODE_REV
#define GUI_DM_NORMAL LCD_DRAWMODE_NORMAL
#define GUI_DM_XOR LCD_DRAWMODE_XOR
#define GUI_DM_TRANS LCD_DRAWMODE_TRANS
#define GUI_DM_REV LCD_DRAWMODE_REV
#define GUI_TEXTMODE_NORMAL LCD_DRAWMODE_NORMAL
#define GUI_TEXTMODE_XOR LCD_DRAWMODE_XOR
#define GUI_TEXTMODE_TRANS LCD_DRAWMODE_TRANS
#define GUI_TEXTMODE_REV LCD_DRAWMODE_REV
#define GUI_TM_NORMAL LCD_DRAWMODE_NORMAL
#define GUI_TM_XOR LCD_DRAWMODE_XOR
#define GUI_TM_TRANS LCD_DRAWMODE_TRANS
#define GUI_TM_REV LCD_DRAWMODE_REV

#define GUI_TA_LEFT (0)
#define GUI_TA_RIGHT (1)
#define GUI_TA_CENTER (2)
#define GUI_TA_HORIZONTAL (3)
#define GUI_TA_TOP (0)
#define GUI_TA_BOTTOM (4)
#define GUI_TA_BASELINE (8)
#define GUI_TA_VCENTER (12)
#define GUI_TA_VERTICAL (12)

#define GUI_TS_NORMAL (0)
#define GUI_TS_UNDERLINE (1 << 0)
#define GUI_TS_STRIKETHRU (1 << 1)
#define GUI_TS_OVERLINE (1 << 2)

#define GUI_LS_SOLID (0)
#define GUI_LS_DASH (1)
#define GUI_LS_DOT (2)
#define GUI_LS_DASHDOT (3)
#define GUI_LS_DASHDOTDOT (4)

#define GUI_PS_ROUND (0)
#define GUI_PS_FLAT (1)
#define GUI_PS_SQUARE (2)

/*********************************************************************
 *
 *       Coordinate limits
 */
#define GUI_XMIN (-4095)
#define GUI_XMAX (4095)
#define GUI_YMIN (-4095)
#define GUI_YMAX (4095)

/*********************************************************************
 *
 *       Colours (0x00BBGGRR)
 */
#define GUI_INVALID_COLOR 0x0FFFFFFFu /* not a colour: 28 bits set */

#define GUI_BLACK 0x000000u
#define GUI_WHITE 0xFFFFFFu
#define GUI_RED 0x0000FFu
#define GUI_GREEN 0x00FF00u
#define GUI_BLUE 0xFF0000u
#define GUI_CYAN 0xFFFF00u
#define GUI_MAGENTA 0xFF00FFu
#define GUI_YELLOW 0x00FFFFu
#define GUI_LIGHTBLUE 0xFF8080u
#define GUI_LIGHTGREEN 0x80FF80u
#define GUI_LIGHTRED 0x8080FFu
#define GUI_LIGHTCYAN 0xFFFF80u
#define GUI_LIGHTMAGENTA 0xFF80FFu
#define GUI_LIGHTYELLOW 0x80FFFFu
#define GUI_DARKBLUE 0x800000u
#define GUI_DARKGREEN 0x008000u
#define GUI_DARKRED 0x000080u
#define GUI_DARKCYAN 0x808000u
#define GUI_DARKMAGENTA 0x800080u
#define GUI_DARKYELLOW 0x008080u
#define GUI_LIGHTGRAY 0xD3D3D3u
#define GUI_GRAY 0x808080u
#define GUI_DARKGRAY 0x404040u
#define GUI_BROWN 0x2A2AA5u

/*********************************************************************
 *
 *       Fonts
 */
#define GUI_FONTINFO_FLAG_PROP (1 << 0)
#define GUI_FONTINFO_FLAG_MONO (1 << 1)
#define GUI_FONTINFO_FLAG_AA (1 << 2)
#define GUI_FONTINFO_FLAG_AA2 (1 << 3)
#define GUI_FONTINFO_FLAG_AA4 (1 << 4)

/* Renderers of the font types: the first five fields of a GUI_FONT. */
GUI_DISPCHAR GUIMONO_DispChar;
GUI_GETCHARDISTX GUIMONO_GetCharDistX;
GUI_GETFONTINFO GUIMONO_GetFontInfo;
GUI_ISINFONT GUIMONO_IsInFont;
GUI_DISPCHAR GUIPROP_DispChar;
GUI_GETCHARDISTX GUIPROP_GetCharDistX;
GUI_GETFONTINFO GUIPROP_GetFontInfo;
GUI_ISINFONT GUIPROP_IsInFont;
GUI_DISPCHAR GUIPROPAA_DispChar;
GUI_GETCHARDISTX GUIPROPAA_GetCharDistX;
GUI_GETFONTINFO GUIPROPAA_GetFontInfo;
GUI_ISINFONT GUIPROPAA_IsInFont;
GUI_DISPCHAR GUIPROP_AA2_DispChar;
GUI_GETCHARDISTX GUIPROP_AA2_GetCharDistX;
GUI_GETFONTINFO GUIPROP_AA2_GetFontInfo;
GUI_ISINFONT GUIPROP_AA2_IsInFont;
GUI_DISPCHAR GUIPROP_AA4_DispChar;
GUI_GETCHARDISTX GUIPROP_AA4_GetCharDistX;
GUI_GETFONTINFO GUIPROP_AA4_GetFontInfo;
GUI_ISINFONT GUIPROP_AA4_IsInFont;

extern const tGUI_ENC_APIList GUI_ENC_APIList_SJIS;

#define GUI_FONTTYPE_MONO                                                                          \
  GUIMONO_DispChar, GUIMONO_GetCharDistX, GUIMONO_GetFontInfo, GUIMONO_IsInFont,                   \
      (const tGUI_ENC_APIList*)0
#define GUI_FONTTYPE_PROP                                                                          \
  GUIPROP_DispChar, GUIPROP_GetCharDistX, GUIPROP_GetFontInfo, GUIPROP_IsInFont,                   \
      (const tGUI_ENC_APIList*)0
#define GUI_FONTTYPE_PROP_SJIS                                                                     \
  GUIPROP_DispChar, GUIPROP_GetCharDistX, GUIPROP_GetFontInfo, GUIPROP_IsInFont,                   \
      &GUI_ENC_APIList_SJIS
#define GUI_FONTTYPE_PROPAA                                                                        \
  GUIPROPAA_DispChar, GUIPROPAA_GetCharDistX, GUIPROPAA_GetFontInfo, GUIPROPAA_IsInFont,           \
      (const tGUI_ENC_APIList*)0
#define GUI_FONTTYPE_PROP_AA2                                                                      \
  GUIPROP_AA2_DispChar, GUIPROP_AA2_GetCharDistX, GUIPROP_AA2_GetFontInfo, GUIPROP_AA2_IsInFont,   \
      (const tGUI_ENC_APIList*)0
#define GUI_FONTTYPE_PROP_AA2_SJIS                                                                 \
  GUIPROP_AA2_DispChar, GUIPROP_AA2_GetCharDistX, GUIPROP_AA2_GetFontInfo, GUIPROP_AA2_IsInFont,   \
      &GUI_ENC_APIList_SJIS
#define GUI_FONTTYPE_PROP_AA4                                                                      \
  GUIPROP_AA4_DispChar, GUIPROP_AA4_GetCharDistX, GUIPROP_AA4_GetFontInfo, GUIPROP_AA4_IsInFont,   \
      (const tGUI_ENC_APIList*)0
#define GUI_FONTTYPE_PROP_AA4_SJIS                                                                 \
  GUIPROP_AA4_DispChar, GUIPROP_AA4_GetCharDistX, GUIPROP_AA4_GetFontInfo, GUIPROP_AA4_IsInFont,   \
      &GUI_ENC_APIList_SJIS

extern const GUI_FONT GUI_Font6x8;

/*********************************************************************
 *
 *       Display rotation
 */
#define GUI_ROTATE_0 ((const tLCD_APIList*)0)
#define GUI_ROTATE_CCW (&LCD_APIListCCW)
#define GUI_ROTATE_CW (&LCD_APIListCW)
#define GUI_ROTATE_180 (&LCD_APIList180)

/*********************************************************************
 *
 *       Start-up and clearing
 */
int GUI_Init(void); /* 0, or the display's LCD_ERR_ code */
void GUI_Clear(void);
void GUI_ClearRect(int x0, int y0, int x1, int y1);

/*********************************************************************
 *
 *       Locking
 */
void GUI_Lock(void);
void GUI_Unlock(void);

/*********************************************************************
 *
 *       Colours, pen and draw mode
 */
GUI_COLOR GUI_GetColor(void);
GUI_COLOR GUI_GetBkColor(void);
void GUI_SetColor(GUI_COLOR Color);
void GUI_SetBkColor(GUI_COLOR Color);
void GUI_SetColorIndex(unsigned Index);
void GUI_SetBkColorIndex(unsigned Index);
U8 GUI_GetPenSize(void);
U8 GUI_SetPenSize(U8 PenSize); /* returns the previous size */
U8 GUI_GetPenShape(void);
U8 GUI_SetPenShape(U8 PenShape); /* returns the previous shape */
GUI_DRAWMODE GUI_SetDrawMode(GUI_DRAWMODE dm);
int GUI_SetTextMode(int TextMode);
U32 GUI_CalcColorDist(LCD_COLOR Color0, LCD_COLOR Color1);

/*********************************************************************
 *
 *       Drawing
 */
void GUI_DrawPixel(int x, int y);
void GUI_DrawHLine(int y, int x0, int x1); /* row first */
void GUI_FillRect(int x0, int y0, int x1, int y1);
void GUI_DrawBitmap(const GUI_BITMAP* pBM, int x0, int y0);

/*********************************************************************
 *
 *       Text output
 */
void GUI_GotoXY(int x, int y);
void GUI_DispString(const char* s);
void GUI_DispStringAt(const char* s, int x, int y);
void GUI_DispCEOL(void);
void GUI_DispStringAtCEOL(const char* s, int x, int y);
const GUI_FONT* GUI_SetFont(const GUI_FONT* pNewFont); /* null keeps the font; the previous one */
const GUI_FONT* GUI_GetFont(void);
int GUI_SetLBorder(int x); /* where line feeds return to; the previous border */
void GUI_DispNextLine(void);
int GUI_GetCharDistX(U16 c);
int GUI_GetFontDistY(void);
int GUI_GetYAdjust(void);
int GUI_GetStringDistX(const char* s);

/*********************************************************************
 *
 *       Number output
 */
/*
 * Every field holds at most GUI_DEC_MAXLEN (11) characters, the widest 32-bit value with its
 * sign: a longer Len is cut to 11. Sign, digits and separator all count as places; the
 * digits are padded with zeros after the sign. A value with more digits than its field
 * keeps the field's width and shows its lowest digits (123 in 2 places shows "23"); the
 * separator stays Shift digits from the right, or leads the field when fewer digits fit.
 * A signed form spends one place on its sign, '+' for zero too; with Len 0 it shows
 * nothing. GUI_DispDecSpace shows a value wider than MaxDigits whole, without spaces.
 *
 * Floats: more than 9 decimals are cut to 9; a scaled value outside the 32-bit range
 * shows as 2147483647 or -2147483648 (cut to the field like any other value), NaN as 0.
 */
#define GUI_DEC_MAXLEN 11
void GUI_DispDec(long v, U8 Len);
void GUI_DispDecShift(long v, U8 Len, U8 Shift);
void GUI_DispSDec(long v, U8 Len);
void GUI_DispSDecShift(long v, U8 Len, U8 Shift);
void GUI_DispDecMin(long v);
void GUI_DispDecSpace(long v, U8 MaxDigits); /* spaces before the digits, minus at the left */
void GUI_DispDecAt(long v, I16 x, I16 y, U8 Len);
void GUI_AddDec(long v, U8 Len, char** ps);
void GUI_DispFloatFix(float f, U8 Len, U8 Decs);
void GUI_DispSFloatFix(float f, U8 Len, U8 Fract);
void GUI_DispFloatMin(float f, U8 Fract);
void GUI_DispSFloatMin(float f, U8 Fract);
void GUI_DispFloat(float f, U8 Len);

/*********************************************************************
 *
 *       Encodings
 */
void GUI_UC2DB(U16 Code, U8* pOut); /* two bytes, neither zero unless Code is */
U16 GUI_DB2UC(U8 Byte0, U8 Byte1);

/*********************************************************************
 *
 *       Palette entries
 */
void GUI_SetLUTEntry(U8 Pos, LCD_COLOR Color);
void GUI_SetLUTColorEx(U8 Pos, LCD_COLOR Color, unsigned LayerIndex);
void GUI_SetPhysColor(U8 Pos, LCD_COLOR Color);

/*********************************************************************
 *
 *       Bitmaps
 */
/* Drawers of the bitmap formats that GUI_BITMAP.pMethods names. */
extern const GUI_BITMAP_METHODS GUI_BitmapMethods565;
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsM565;
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE4;
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE8;
#define GUI_DRAW_BMP565 (&GUI_BitmapMethods565)
#define GUI_DRAW_BMPM565 (&GUI_BitmapMethodsM565)
#define GUI_DRAW_RLE4 (&GUI_BitmapMethodsRLE4)
#define GUI_DRAW_RLE8 (&GUI_BitmapMethodsRLE8)

/* A header, its palette and its pixels in one block, read in place (a file in memory).
 * For trusted data only: nothing in the header is checked, and a header that promises more
 * than the block holds makes the drawing read past its end. */
void GUI_DrawStreamedBitmap(const GUI_BITMAP_STREAM* pBitmapHeader, int x, int y);
/* The same for a block from outside (a file system, a network): NumBytes is its length,
 * and the block is 4-byte aligned. A block whose header does not fit its length, or names
 * a depth or a palette that cannot be drawn, draws nothing. 0: drawn; nonzero: refused. */
int GUI_DrawStreamedBitmapChecked(const void* pBlock, U32 NumBytes, int x, int y);
/* A GUI_DRAW_RLE4 or GUI_DRAW_RLE8 bitmap whose stream, at pData, is NumBytes long:
 * decoding stops at the end of the stream as well as at the last pixel, and pixels that
 * the stream does not reach are left as they were. The method tables' own drawing trusts
 * the stream. 0: drawn; nonzero: not a run-length bitmap. */
int GUI_DrawBitmapRLEChecked(const GUI_BITMAP* pBM, U32 NumBytes, int x, int y);

/*********************************************************************
 *
 *       Antialiasing
 */
int GUI_AA_Init(int x0, int x1);       /* nonzero: draw nothing, only GUI_AA_Exit */
int GUI_AA_Init_HiRes(int x0, int x1); /* same, high-resolution coordinates */
void GUI_AA_Exit(void);
int GUI_AA_HiRes2Pixel(int HiRes);

/* Antialiased shapes. A pixel coordinate p stands for the fine (high-resolution)
 * coordinate p x AA_Factor, the first fine step of the pixel; with AA_HiResEnable the
 * coordinates are fine ones already. The engine covers at most GUI_AA_MAX_FACTOR fine steps
 * per pixel; with a larger AA_Factor the shapes draw nothing. Arc angles are in degrees,
 * counter-clockwise from the positive x axis as seen on the screen (90 is straight up); the
 * arc runs from a0 to a1 and draws nothing when a1 is below a0. The polygon outline takes
 * at most GUI_AA_MAX_OUTLINE_POINTS points and draws nothing for more. */
#define GUI_AA_MAX_FACTOR 8
#define GUI_AA_MAX_OUTLINE_POINTS 10
void GUI_AA_DrawLine(int x0, int y0, int x1, int y1);
void GUI_AA_FillPolygon(GUI_POINT* pPoints, int NumPoints, int x0, int y0); /* restored */
void GUI_AA_DrawPolyOutline(const GUI_POINT* pSrc, int NumPoints, int Thickness, int x, int y);
void GUI_AA_FillCircle(int x0, int y0, int r);
void GUI_AA_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1);

/* A colour at a coverage Intens of 0 (none) to 15 (full). The pixel functions take screen
 * coordinates, clip to the context's clipping rectangle and look at no draw mode. */
LCD_COLOR LCD_AA_MixColors(LCD_COLOR Color, LCD_COLOR BkColor, U8 Intens);
void LCD_SetPixelAA(int x, int y, U8 Intens);         /* over the display; 15 or more: full */
void LCD_SetPixelAA_NoTrans(int x, int y, U8 Intens); /* over the background colour */

/*********************************************************************
 *
 *       Polygons
 */
/* Point by point into pDest, results cut to 16 bits. Enlarge: every point moves Len away
 * from the edges that meet there (outwards for points clockwise on the screen); pDest must
 * not be pSrc. Magnify and rotate may work in place; Angle in radians, positive turning
 * counter-clockwise on the screen, results truncated toward zero. */
void GUI_EnlargePolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, int Len);
void GUI_MagnifyPolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, int Mag);
void GUI_RotatePolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, float Angle);

/*********************************************************************
 *
 *       Timers
 */
typedef GUI_HMEM GUI_TIMER_HANDLE; /* 0: no timer */

typedef struct {
  GUI_TIMER_TIME Time; /* when GUI_TIMER_Exec started */
  U32 Context;
} GUI_TIMER_MESSAGE;

typedef void GUI_TIMER_CALLBACK(GUI_TIMER_MESSAGE* pTM);

/* One-shot: a timer fires once and is re-armed with GUI_TIMER_Restart, GUI_TIMER_SetDelay
 * or GUI_TIMER_SetTime. Create ignores Time and Flags; the new timer is due at time 0. */
GUI_TIMER_HANDLE GUI_TIMER_Create(GUI_TIMER_CALLBACK* cb, int Time, U32 Context, int Flags);
void GUI_TIMER_Delete(GUI_TIMER_HANDLE hObj);
void GUI_TIMER_SetPeriod(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Period);
void GUI_TIMER_SetTime(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Time);   /* not re-sorted */
void GUI_TIMER_SetDelay(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Delay); /* absolute time */
void GUI_TIMER_Restart(GUI_TIMER_HANDLE hObj); /* 0: the timer that fired last */
int GUI_TIMER_Exec(void);                      /* 1 if a callback ran */
GUI_TIMER_TIME GUI_GetTime(void);

/*********************************************************************
 *
 *       Pointer input and cursor
 */
int GUI_PID_GetState(GUI_PID_STATE* pState); /* nonzero while pressed */
void GUI_CURSOR_SetPosition(int x, int y);
/* For touch drivers: the state that GUI_PID_GetState returns from now on, in screen
 * coordinates; Pressed is kept as 0 or 1. It takes the library lock, so a driver task or
 * a simulation's input thread may store while another task dispatches (WM_HandlePID);
 * not from an interrupt handler. With GUI_OS 0 there is no lock: store from the one task
 * that uses the library. GUI_PID_GetState(null) only answers whether it is pressed. */
void GUI_PID_StoreState(const GUI_PID_STATE* pState);
/* Where GUI_CURSOR_SetPosition put the cursor; no cursor is drawn on this display. */
void GUI_CURSOR_GetPosition(int* px, int* py);

/*********************************************************************
 *
 *       Memory blocks
 */
/* The contents move to a new block of NewSize bytes (cut to 16 bits) and hOld is freed;
 * 0 when no block could be had, hOld then unchanged. */
GUI_HMEM GUI_ALLOC_Realloc(GUI_HMEM hOld, int NewSize);
GUI_ALLOC_DATATYPE GUI_ALLOC_GetNumFreeBytes(void); /* all free space, not one stretch */

/*********************************************************************
 *
 *       Memory devices
 */
#if GUI_SUPPORT_MEMDEV
typedef GUI_HMEM GUI_MEMDEV_Handle; /* 0: none, or the display */
/* A drawing surface in the pool with the display's pixel format, covering the given
 * rectangle of the active window; 0 when the pool cannot hold it. Its pixels start as
 * the background colour's index. */
GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize);
void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem); /* the display is selected if it was */
/* Drawing goes to hMem (0: the display) until the next call; returns the previous one. */
GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem);
void GUI_MEMDEV_CopyToLCD(GUI_MEMDEV_Handle hMem); /* to where it lies on the display */
int GUI_MEMDEV_GetXSize(GUI_MEMDEV_Handle hMem);
int GUI_MEMDEV_GetYSize(GUI_MEMDEV_Handle hMem);
#endif

#ifdef __cplusplus
}
#endif

/* The window manager's public interface belongs to the public interface of the library. */
#if GUI_WINSUPPORT && defined(__has_include)
#if __has_include("WM.h")
#include "WM.h"
#endif
#endif

#endif /* GUI_H */
