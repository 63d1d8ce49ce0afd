/*
 * DCSMODEL.h: a model of a MIPI-DCS display controller of the ILI9341 / ST7789 kind, on the
 * bus of the controller device (Driver/LCD_Controller.h): it defines the port's three bus
 * functions and configuration A's controller start routine, and turns the commands it
 * receives into its own pixel memory, as the controller on the board does.
 *
 * The panel is DCSMODEL_XSIZE x DCSMODEL_YSIZE pixels in its own orientation (the logical
 * display's axes exchanged when LCD_SWAP_XY is set: a portrait panel turned on its side).
 * What a real controller would not take is counted as an error and changes nothing: data
 * with no command, an address outside the panel, pixels before the pixel format is set, a
 * command it does not know, a read with no read command before it.
 *
 * Built for the host tests and for the board example under QEMU alike. On the board its
 * memory is the controller's, not the microcontroller's: DCSMODEL_MEMORY_SECTION puts it
 * into a section of its own that the RAM budget leaves out.
 */
#ifndef DCSMODEL_H
#define DCSMODEL_H

#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DCSMODEL_XSIZE LCD_XSIZE_PHYS
#define DCSMODEL_YSIZE LCD_YSIZE_PHYS
#define DCSMODEL_POWER_ON_PIXEL 0x5AA5u /* what the memory holds before anything is written */

typedef struct {
  U32 NumCommands;
  U32 NumDataItems; /* written */
  U32 NumReadItems;
  U32 NumMemoryReads; /* memory read commands */
  U32 NumErrors;
} DCSMODEL_STATS;

/* The state after power-on: memory full of DCSMODEL_POWER_ON_PIXEL, asleep, display off. */
void DCSMODEL_Reset(void);
/* 0: no controller on the bus; reads give all ones. */
void DCSMODEL_SetPresent(int OnOff);
/* A pixel of the panel, in its own orientation. */
U16 DCSMODEL_GetPanelPixel(int Column, int Row);
/* The pixel that the logical display shows at (x, y): LCD_SWAP_XY undone. */
unsigned DCSMODEL_GetPixel(int x, int y);
int DCSMODEL_IsDisplayOn(void);
DCSMODEL_STATS DCSMODEL_GetStats(void);

#ifdef __cplusplus
}
#endif

#endif /* DCSMODEL_H */
