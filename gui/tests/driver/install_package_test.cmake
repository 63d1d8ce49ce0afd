# Installs the guilib of the build into a fresh prefix and checks what a user gets: the public
# headers and no internal one, the chosen device's header only, and a package that an
# application finds, builds against and runs with.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DAR=... -DCXX=... -DFLAGS=... -P
#   install_package_test.cmake
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE r OUTPUT_QUIET)
if(r)
  message(FATAL_ERROR "install failed: ${r}")
endif()
set(inc ${prefix}/include/guilib)
foreach(h GUI.h GUIType.h GUI_X.h LCD.h WM.h GUIConf.h LCDConf.h Driver/LCD_Driver.h
          Driver/LCD_FrameBuffer.h Fonts/GUI_FontDejaVuSans13_AA4.h)
  if(NOT EXISTS ${inc}/${h})
    message(FATAL_ERROR "public header ${h} not installed")
  endif()
endforeach()
foreach(h GUI_Private.h GUI_Protected.h LCD_Private.h LCD_Protected.h Driver/LCD_Controller.h
          Driver/LCD_Flush.h)
  if(EXISTS ${inc}/${h})
    message(FATAL_ERROR "${h} installed: it is not for applications of this build")
  endif()
endforeach()
# The library holds the chosen device and glue, nothing of the others.
file(GLOB lib ${prefix}/lib*/libguilib.a)
execute_process(COMMAND ${AR} t ${lib} OUTPUT_VARIABLE members RESULT_VARIABLE r)
if(r OR NOT members MATCHES "LCD_FrameBuffer" OR NOT members MATCHES "GUI_X_Host")
  message(FATAL_ERROR "libguilib.a lacks the frame buffer or the host glue: ${members}")
endif()
if(members MATCHES "LCD_Controller|LCD_Flush|GUI_X_BareMetal|GUI_X_Rtos")
  message(FATAL_ERROR "libguilib.a holds what the build did not choose: ${members}")
endif()
file(GLOB_RECURSE headers RELATIVE ${inc} ${inc}/*.h)
message(STATUS "installed headers: ${headers}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/package_consumer -B ${WORK_DIR}/consumer
                        -G Ninja -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
                        "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
                RESULT_VARIABLE r)
if(r)
  message(FATAL_ERROR "the package's application did not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer RESULT_VARIABLE r)
if(r)
  message(FATAL_ERROR "the package's application did not build")
endif()
execute_process(COMMAND ${WORK_DIR}/consumer/consumer RESULT_VARIABLE r)
if(r)
  message(FATAL_ERROR "the package's application drew wrong: ${r}")
endif()
