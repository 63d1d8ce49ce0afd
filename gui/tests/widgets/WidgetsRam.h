/*
 * WidgetsRam.h: what each widget's header gives as its RAM, against what the memory pool
 * gives up for one. The host test checks the 64-bit figures, the target test the Cortex-M3
 * ones, both through the same table.
 */
#ifndef WIDGETS_RAM_H
#define WIDGETS_RAM_H

#include "WM.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  const char* pName;
  int Ram32, Ram64; /* the header's figures: Cortex-M3, 64-bit host */
  WM_HWIN (*pfCreate)(WM_HWIN hParent);
} WIDGETS_RAM_CASE;

extern const WIDGETS_RAM_CASE WidgetsRam_aCase[];
extern const int WidgetsRam_NumCases;

/* The bytes the pool gives up for the widget of case i on hParent: its block rounded to the
 * pool's unit (the pointer's size, at least 4) and the block's header of one unit. -1 when
 * it could not be made, -2 when deleting it did not give every byte back. */
int WidgetsRam_Measure(int i, WM_HWIN hParent);
/* What the header's figure for this build's pointer size says the pool gives up. */
int WidgetsRam_Expected(int i);

#ifdef __cplusplus
}
#endif

#endif /* WIDGETS_RAM_H */
