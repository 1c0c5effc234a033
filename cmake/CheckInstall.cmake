# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build in BUILD_DIR into an empty PREFIX and checks that each
# file the desktop looks for is there. Run by CTest.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  bin/tarvik16
  share/applications/tarvik16.desktop
  share/metainfo/org.tarvik16.Tarvik16.metainfo.xml
  share/man/man1/tarvik16.1)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tarvik16.png)
endforeach()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The program that was installed runs.
execute_process(COMMAND ${PREFIX}/bin/tarvik16 --version
                RESULT_VARIABLE result OUTPUT_VARIABLE version)
if(NOT result EQUAL 0 OR NOT version MATCHES "^Tarvik 16 ")
  message(FATAL_ERROR "installed program --version: ${result} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
