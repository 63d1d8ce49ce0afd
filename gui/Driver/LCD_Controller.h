/*
 * LCD_Controller.h: the display device for a controller that keeps the picture in its own
 * memory and speaks the MIPI-DCS command set, as the ILI9341 and the ST7789 do, over a bus
 * that the port supplies (GUILIB_DRIVER=controller).
 *
 * The port defines the three bus functions below and the controller's start routine that
 * LCDConf.h names in LCD_INIT_CONTROLLER() (reset line, power-up sequence, the delays they
 * need). The device then sets the pixel format (COLMOD, 16 bits), the memory access order
 * (MADCTL: LCD_SWAP_XY exchanges the controller's axes, LCD_MIRROR_X and LCD_MIRROR_Y turn
 * them), wakes the controller and switches the display on. It reads the controller's
 * identification first: a bus on which nothing answers reads all ones or all zeros, and
 * GUI_Init then returns LCD_ERR_CONTROLLER_NOT_FOUND.
 *
 * Command parameters go one byte a data item, in the low 8 bits; pixels one item each, a
 * device index (565 at 16 bits per pixel). A memory read delivers one dummy item and then
 * the pixels in the same 16-bit form: a port whose controller reads 18-bit colour packs them.
 *
 * Reading back for antialiased mixing goes through a row cache of LCD_CONTROLLER_CACHE_PIXELS
 * pixels (LCD_ConfDefaults.h): the first read of a row fetches that many pixels in one memory
 * read, and the pixels written after it keep the cache up to date. Pixels written one after
 * the other along a row are one memory write.
 */
#ifndef LCD_CONTROLLER_H
#define LCD_CONTROLLER_H

#include "LCD_Driver.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       MIPI-DCS commands the device sends
 */
#define LCD_DCS_SOFT_RESET 0x01
#define LCD_DCS_READ_ID 0x04
#define LCD_DCS_SLEEP_OUT 0x11
#define LCD_DCS_DISPLAY_ON 0x29
#define LCD_DCS_SET_COLUMN 0x2A
#define LCD_DCS_SET_PAGE 0x2B
#define LCD_DCS_WRITE_MEMORY 0x2C
#define LCD_DCS_READ_MEMORY 0x2E
#define LCD_DCS_ADDRESS_MODE 0x36 /* MADCTL */
#define LCD_DCS_PIXEL_FORMAT 0x3A /* COLMOD */

#define LCD_DCS_MADCTL_MY 0x80 /* rows from the bottom */
#define LCD_DCS_MADCTL_MX 0x40 /* columns from the right */
#define LCD_DCS_MADCTL_MV 0x20 /* columns and rows exchanged */
#define LCD_DCS_COLMOD_16BPP 0x55

/*********************************************************************
 *
 *       The bus: what the port defines
 */
/* Called with the library lock held, never from an interrupt. */
void LCD_X_WriteCmd(U8 Cmd);                            /* command line low, one byte */
void LCD_X_WriteData16(const U16* pData, int NumItems); /* data items, in order */
void LCD_X_ReadData16(U16* pData, int NumItems);        /* data items after a read command */

/* The device's functions, its table's entries. */
void LCD_CTRL_SetPixelIndex(int x, int y, int Index);
unsigned LCD_CTRL_GetPixelIndex(int x, int y);
void LCD_CTRL_FillRect(int x0, int y0, int x1, int y1);

#ifdef __cplusplus
}
#endif

#endif /* LCD_CONTROLLER_H */
