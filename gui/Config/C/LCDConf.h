/*
 * LCDConf.h of configuration C: the display is not configured here; every display key takes
 * its value from LCD_ConfDefaults.h.
 */
#ifndef LCDCONF_H
#define LCDCONF_H

#endif /* LCDCONF_H */
