/*
 * GUI_Protected.h: the drawing context and what the library's own modules share beyond
 * GUI.h: hooks, task support, memory blocks, drawing primitives and text internals.
 *
 * Sections per family; a module's declarations go into the section of its family.
 */
#ifndef GUI_PROTECTED_H
#define GUI_PROTECTED_H

#include "GUI.h"
#include "LCD_Protected.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Drawing context
 *
 * Without device support (no memory devices, one layer) the three device fields are left
 * out; the order of the others stays the same.
 */
typedef struct {
  LCD_COLORINDEX_UNION LCD; /* [0] background, [1] foreground index */
  LCD_RECT ClipRect;        /* screen coordinates */
  U8 DrawMode;
  U8 SelLayer;
  U8 TextStyle;
  GUI_RECT* pClipRect_HL;
  U8 PenSize;
  U8 PenShape;
  U8 LineStyle;
  U8 FillStyle;
  const GUI_FONT* pAFont;
  const GUI_UC_ENC_APILIST* pUC_API;
  I16 LBorder;
  I16 DispPosX, DispPosY;
  I16 DrawPosX, DrawPosY;
  I16 TextMode;
  I16 TextAlign;
  GUI_COLOR Color;
  GUI_COLOR BkColor;
  const GUI_RECT* WM__pUserClipRect;
  GUI_HWIN hAWin;
  int xOff, yOff; /* window origin: window coordinates + offset = screen coordinates */
#if GUI_SUPPORT_DEVICES
  const tLCDDEV_APIList* pDeviceAPI;
  GUI_HMEM hDevData; /* selected memory device, 0 for the display */
  GUI_RECT ClipRectPrev;
#endif
  const tLCD_HL_APIList* pLCD_HL;
  U8 AA_Factor;
  U8 AA_HiResEnable;
} GUI_CONTEXT;

extern GUI_CONTEXT GUI_Context;

/* The device table that drawing goes to: the selected device, or the display when the
 * configuration has no devices to select. */
#if GUI_SUPPORT_DEVICES
#define GUI__pDeviceAPI (GUI_Context.pDeviceAPI)
#else
#define GUI__pDeviceAPI (LCD_aAPI[0])
#endif

/*********************************************************************
 *
 *       Globals and hooks of the core
 */
extern char GUI_DecChar; /* decimal separator of number output */
extern int (*GUI_pfTimerExec)(void);
extern int (*WM_pfHandlePID)(void);
extern void (*GUI_pfDispCharStyle)(U16 Char);
extern const tLCD_APIList* GUI_pLCD_APIList; /* null: not rotated */
extern char (*GUI_CURSOR_pfTempHide)(const GUI_RECT* pRect);
extern void (*GUI_CURSOR_pfTempUnhide)(void);

/*********************************************************************
 *
 *       Task support
 */
void GUITASK_Init(void);
void GUITASK_CopyContext(void);

/*********************************************************************
 *
 *       Memory blocks
 */
GUI_HMEM GUI_ALLOC_AllocZero(GUI_ALLOC_DATATYPE Size);
GUI_HMEM GUI_ALLOC_AllocNoInit(GUI_ALLOC_DATATYPE Size);
void* GUI_ALLOC_h2p(GUI_HMEM hMem); /* valid while the lock is held */
GUI_ALLOC_DATATYPE GUI_ALLOC_GetSize(GUI_HMEM hMem);
void GUI_ALLOC_Free(GUI_HMEM hMem);

/*********************************************************************
 *
 *       Drawing primitives (current colours, draw mode and pen; lock held by the caller)
 */
/* Lines, arcs and polygons go through pLCD_HL and skip rows outside pClipRect_HL, so they
 * paint into the antialiasing engine's fine raster while it is open. A point (x, y) is the
 * centre of its pixel; a pixel is painted when its centre lies in the shape, or on its left
 * or top boundary. */
void GL_DrawLine(int x0, int y0, int x1, int y1);     /* pen size and shape */
void GL_DrawLineOpen(int x0, int y0, int x1, int y1); /* pen of 1, end point left out */
/* Angles in degrees, counter-clockwise from the positive x axis as seen on the screen; the
 * arc runs from a0 to a1 (nothing when a1 < a0, the whole ellipse from 360 apart) and is
 * PenSize wide, centred on the ellipse, with radial ends. */
void GL_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1);
/* Non-zero winding rule; a pixel on a left or top edge is inside, on a right or bottom edge
 * outside, so polygons that share an edge never paint a pixel twice. */
void GL_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);
void GL_DrawBitmap(const GUI_BITMAP* pBM, int x0, int y0);
/* A rectangle of centres x0..x1, y0..y1 grown by the ellipse of radii rx, ry: an ellipse
 * when the rectangle is one point, a rounded rectangle otherwise (GUI.h, plain shapes).
 * Screen coordinates, through the display layer; the outline is the one-pixel rim. */
typedef struct {
  int x0, y0, x1, y1;
  int rx, ry;
} GL_ROUNDED_SHAPE;
void GL_FillRoundedShape(const GL_ROUNDED_SHAPE* pShape);
void GL_DrawRoundedShape(const GL_ROUNDED_SHAPE* pShape);
/* The same in window coordinates, in the visible parts of the active window; takes the lock. */
void GUI__DrawRoundedShape(const GL_ROUNDED_SHAPE* pShape, int Fill);

/*********************************************************************
 *
 *       Text internals
 */
extern const GUI_UC_ENC_APILIST GUI__API_TableNone; /* single-byte text */
int GUI__strlen(const char* s);
int GUI__GetLineDistX(const char* s, int Len);
void GUI__DispLine(const char* s, int Len); /* Len bytes, no line feed, by the text alignment */
void GL_DispChar(U16 c);
const GUI_FONT_PROP* GUIPROP_FindChar(const GUI_FONT_PROP* pProp, U16 c);   /* null: none */
const GUI_CHARINFO* GUIPROP_GetCharInfo(const GUI_FONT_PROP* pProp, U16 c); /* null: none */
U16 DB2SJIS(U8 Byte0, U8 Byte1);                                            /* lead, trail */

/*********************************************************************
 *
 *       Number formatting
 */
#define GUI_POW10_NUM 10 /* 10^0 to 10^9 */
extern const U32 GUI_Pow10[10];
int GUI_Long2Len(long v);
long GUI_AddSign(long v, char** ps);
void GUI_AddDecMin(long v, char** ps);
void GUI_AddDecShift(long v, U8 Len, U8 Shift, char** ps);

/*********************************************************************
 *
 *       Antialiasing
 */
/* A filled circle in fine coordinates, for the antialiased shapes; the caller holds the
 * lock and walks the windows. */
void GL_FillCircleAA_HiRes(int x0, int y0, int r);
/* A row of NumPixels antialiased pixels from x0, intensities 0 to 15, over the display in
 * the foreground colour (background colour in reverse mode; in XOR mode a pixel covered at
 * least half is inverted). Clipped to the context's clipping rectangle. */
void LCD_SetPixelsAA(int x0, int y, const U8* paIntens, int NumPixels);
/* A glyph of 4-bit intensities at (x0, y0), XSize x YSize pixels in rows of BytesPerLine
 * bytes, two pixels a byte, the first in the high nibble: each pixel mixed over the display
 * in the foreground colour exactly as LCD_SetPixelAA mixes it, whatever the draw mode, and
 * clipped to the context's clipping rectangle. */
void LCD_SetGlyphAA4(int x0, int y0, int XSize, int YSize, int BytesPerLine, const U8* pData);
/* The rows of the antialiasing engine, quicker, in the engine's form: for each pixel from
 * x0 on, the count of its covered subpixels less that of the pixel before (the first one's
 * from 0), turned into an intensity by paCov2Intens. The differences are cleared as they
 * are read, and so is the one after the row's last pixel, which closes the row: the
 * engine's buffer is then ready for its next row. The rows come one after the other in one
 * colour and draw mode. pInside: a rectangle the row lies inside, the
 * clipping rectangle the engine started with; while it is still the context's, the row
 * needs no clipping. */
void LCD_MixCountsAA(int x0, int y, I16* paDelta, int NumPixels, const U8* paCov2Intens,
                     const GUI_RECT* pInside);
/* The same for a row whose middle is covered whole: NumLeft pixels from x0 with the first
 * differences, NumFull pixels of full intensity, NumRight pixels with the differences that
 * follow the middle's, counted from 0 again. The middle's first difference closes the left
 * end and is cleared with it; the others are not read. */
void LCD_SetCountsAA(int x0, int y, I16* paDelta, const U8* paCov2Intens, const GUI_RECT* pInside,
                     int NumLeft, int NumFull, int NumRight);
/* Integer square root, rounded down, of the line and arc primitives. */
unsigned long long GL_Sqrt64(unsigned long long v);

#ifdef __cplusplus
}
#endif

#endif /* GUI_PROTECTED_H */
