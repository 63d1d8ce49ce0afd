# On-target test programs: linked with the start-up code and semihosting of the MPS2
# boards and registered as CTest tests that run under qemu-system-arm.
include_guard(GLOBAL)

set(GUILIB_QEMU_BOARD "mps2-an385" CACHE STRING "QEMU board of the target tests: mps2-an385 or mps2-an386")
set(GUILIB_TARGET_TEST_TIMEOUT 60 CACHE STRING "Seconds a target test may run under QEMU")
find_program(QEMU_SYSTEM_ARM qemu-system-arm REQUIRED)

set(_guilib_target_dir ${CMAKE_CURRENT_LIST_DIR})

add_library(guilib_target_runtime STATIC
  ${_guilib_target_dir}/TARGET_Startup.cpp
  ${_guilib_target_dir}/TARGET_Memory.cpp
  ${_guilib_target_dir}/TARGET_Semihost.cpp
  ${_guilib_target_dir}/TARGET_Check.cpp)
target_include_directories(guilib_target_runtime PUBLIC ${_guilib_target_dir})
karvel_warnings(guilib_target_runtime)
target_link_options(guilib_target_runtime INTERFACE
  -T${_guilib_target_dir}/${GUILIB_QEMU_BOARD}.ld -L${_guilib_target_dir}
  --specs=nosys.specs -Wl,-Map=$<TARGET_PROPERTY:NAME>.map)

# guilib_add_target_test(NAME SOURCES file... [LIBS lib...])
function(guilib_add_target_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES SUFFIX .elf)
  target_link_libraries(${name} PRIVATE ${T_LIBS} guilib_target_runtime)
  karvel_warnings(${name})
  add_test(NAME ${name}-${GUILIB_QEMU_BOARD}
           COMMAND ${QEMU_SYSTEM_ARM} -M ${GUILIB_QEMU_BOARD} -nographic -semihosting
                   -monitor none -serial none -kernel $<TARGET_FILE:${name}>)
  set_tests_properties(${name}-${GUILIB_QEMU_BOARD} PROPERTIES
    TIMEOUT ${GUILIB_TARGET_TEST_TIMEOUT} LABELS target)
endfunction()
