// Scale factors of the decimal and float output.

#include "GUI_Private.h"

/*********************************************************************
 *       Public data
 */
const U32 GUI_Pow10[GUI_POW10_NUM] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u,
};
