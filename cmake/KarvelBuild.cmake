# Settings shared by both products. Each product includes this file itself, so that it
# also builds as a project of its own.
include_guard(GLOBAL)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(KARVEL_WERROR "Treat warnings of the project's own code as errors" OFF)
set(KARVEL_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address;undefined, thread or empty")
option(KARVEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
# A sanitizer's build measures the sanitizer, not the code: its presets leave them out.
option(KARVEL_BENCHMARKS "Build the benchmarks" ON)
set(KARVEL_FUZZ_SECONDS 10 CACHE STRING "How long each fuzzer runs as a test")
# Corpora (fuzz/corpus/NAME) and minimised crashers (fuzz/regressions/NAME) of each target.
get_filename_component(KARVEL_FUZZ_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../fuzz ABSOLUTE)

if(KARVEL_SANITIZE)
  list(JOIN KARVEL_SANITIZE "," _karvel_san)
  add_compile_options(-fsanitize=${_karvel_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_karvel_san})
endif()
if(KARVEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings apply to the project's own targets only, never to third-party code.
function(karvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # -Wundef catches a misspelt configuration macro; the float flags keep the integer
  # arithmetic that guilib promises from turning into float or double unnoticed.
  target_compile_options(${target} PRIVATE -Wundef -Wshadow -Wdouble-promotion -Wfloat-conversion)
  if(KARVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A test program's own code (GoogleTest, Qt Test, JSON and HTTP helpers) is compiled without
# optimisation whatever the build type: it compiles in about half the time, and the code
# under test, in the libraries it links, keeps its build's flags.
function(karvel_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Test programs whose code runs on more than one thread: the tsan run of scripts/test
# builds them (target thread_checked) and runs their tests (label threads).
function(karvel_thread_checked)
  if(NOT TARGET thread_checked)
    add_custom_target(thread_checked)
  endif()
  add_dependencies(thread_checked ${ARGN})
endfunction()

# A libFuzzer target, run briefly as a test of the fuzz build. Outside that build it is
# not built at all. Extra arguments after ARGS go to the fuzzer (a corpus directory, say).
function(karvel_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT KARVEL_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  karvel_warnings(${name})
  # The test reads the corpus and the regression inputs kept in the repository; what it
  # finds goes to a folder of the build, so a test run leaves the repository alone.
  set(corpora ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  file(MAKE_DIRECTORY ${corpora})
  foreach(kind corpus regressions)
    if(IS_DIRECTORY ${KARVEL_FUZZ_DATA_DIR}/${kind}/${name})
      list(APPEND corpora ${KARVEL_FUZZ_DATA_DIR}/${kind}/${name})
    endif()
  endforeach()
  # libFuzzer takes its options anywhere and writes into the first folder it is given.
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${KARVEL_FUZZ_SECONDS} -timeout=10 ${corpora}
    ${F_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  # scripts/fuzz runs every target: build/fuzz/fuzzers.txt names each, one a line
  # (name|program|arguments).
  list(JOIN F_ARGS " " args)
  set_property(GLOBAL APPEND PROPERTY KARVEL_FUZZERS "${name}|$<TARGET_FILE:${name}>|${args}")
  get_property(listed GLOBAL PROPERTY KARVEL_FUZZER_LIST_DEFERRED)
  if(NOT listed)
    set_property(GLOBAL PROPERTY KARVEL_FUZZER_LIST_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _karvel_write_fuzzer_list)
  endif()
endfunction()

function(_karvel_write_fuzzer_list)
  get_property(entries GLOBAL PROPERTY KARVEL_FUZZERS)
  list(JOIN entries "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
endfunction()
