# Cross build for Cortex-M with arm-none-eabi-gcc and newlib-nano.
# KARVEL_ARM_CPU selects the core: cortex-m3 (software floating point) or
# cortex-m4f (single-precision floating-point unit, hard-float calling convention).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_OBJCOPY arm-none-eabi-objcopy)
set(CMAKE_SIZE arm-none-eabi-size)

# The compiler cannot link a program without start-up code and a linker script,
# so the configure checks build a static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(KARVEL_ARM_CPU "cortex-m3" CACHE STRING "cortex-m3 or cortex-m4f")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KARVEL_ARM_CPU)

if(KARVEL_ARM_CPU STREQUAL "cortex-m4f")
  set(_karvel_cpu_flags "-mcpu=cortex-m4 -mthumb -mfpu=fpv4-sp-d16 -mfloat-abi=hard")
elseif(KARVEL_ARM_CPU STREQUAL "cortex-m3")
  set(_karvel_cpu_flags "-mcpu=cortex-m3 -mthumb -mfloat-abi=soft")
else()
  message(FATAL_ERROR "KARVEL_ARM_CPU must be cortex-m3 or cortex-m4f, not '${KARVEL_ARM_CPU}'")
endif()

set(_karvel_common "${_karvel_cpu_flags} -ffunction-sections -fdata-sections")
set(CMAKE_C_FLAGS_INIT "${_karvel_common}")
set(CMAKE_CXX_FLAGS_INIT "${_karvel_common} -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_ASM_FLAGS_INIT "${_karvel_cpu_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_karvel_cpu_flags} --specs=nano.specs -Wl,--gc-sections -nostartfiles")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
