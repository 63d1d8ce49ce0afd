// The static data of a target program, laid out by its reset handler.

#include "TARGET_Memory.h"

#include <stdint.h>
#include <string.h>

extern "C" {
extern uint32_t __data_load[], __data_start[], __data_end[];
extern uint32_t __bss_start[], __bss_end[];
}

extern "C" void TARGET_InitMemory(void) {
  memcpy(__data_start, __data_load,
         static_cast<size_t>(reinterpret_cast<char*>(__data_end) -
                             reinterpret_cast<char*>(__data_start)));
  memset(__bss_start, 0,
         static_cast<size_t>(reinterpret_cast<char*>(__bss_end) -
                             reinterpret_cast<char*>(__bss_start)));
}
