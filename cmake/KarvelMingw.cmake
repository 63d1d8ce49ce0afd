# The viewer's dependencies in the mingw-w64 cross build. Debian packages GoogleTest and
# nlohmann/json for the host only, so GoogleTest is built from its packaged sources and the
# header-only JSON library is taken from its header directory alone (adding all of
# /usr/include would put the host's C library before mingw's). Each package gets a small
# config file of its own, so that the viewer's find_package calls stay as they are.
include_guard(GLOBAL)

set(KARVEL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(KARVEL_JSON_INCLUDE_DIR /usr/include/nlohmann CACHE PATH "nlohmann/json's headers")

set(_karvel_mingw_dir ${CMAKE_BINARY_DIR}/mingw-packages)
file(MAKE_DIRECTORY ${_karvel_mingw_dir}/include)
file(CREATE_LINK ${KARVEL_JSON_INCLUDE_DIR} ${_karvel_mingw_dir}/include/nlohmann SYMBOLIC)

file(WRITE ${_karvel_mingw_dir}/nlohmann_json/nlohmann_jsonConfig.cmake
"if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_karvel_mingw_dir}/include)
endif()
")
file(WRITE ${_karvel_mingw_dir}/GTest/GTestConfig.cmake
"if(NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL \"\" FORCE)
  add_subdirectory(${KARVEL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
")
set(nlohmann_json_DIR ${_karvel_mingw_dir}/nlohmann_json CACHE PATH "" FORCE)
set(GTest_DIR ${_karvel_mingw_dir}/GTest CACHE PATH "" FORCE)
