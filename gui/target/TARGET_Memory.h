// TARGET_Memory.h: the static data of a target program laid out at reset, before anything
// else runs: the initial values copied from flash, the zero-initialised data cleared.
#ifndef TARGET_MEMORY_H
#define TARGET_MEMORY_H

#ifdef __cplusplus
extern "C" {
#endif

void TARGET_InitMemory(void);

#ifdef __cplusplus
}
#endif

#endif
