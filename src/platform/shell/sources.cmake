# SPDX-License-Identifier: GPL-3.0-or-later
# The shell layer: the command interpreter's stand-in is pure logic; the shell call needs the
# owner window.
target_sources(tarven_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_interpreter.cpp ${CMAKE_CURRENT_LIST_DIR}/command_interpreter.h
  ${CMAKE_CURRENT_LIST_DIR}/program_search.cpp ${CMAKE_CURRENT_LIST_DIR}/program_search.h)
target_sources(tarven_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/shell_execute.cpp ${CMAKE_CURRENT_LIST_DIR}/shell_execute.h)
if(WIN32)
  target_link_libraries(tarven_core PRIVATE shell32 ole32)
endif()
