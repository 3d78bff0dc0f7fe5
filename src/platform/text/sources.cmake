# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(tarven_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/text_file.cpp ${CMAKE_CURRENT_LIST_DIR}/text_file.h
  ${CMAKE_CURRENT_LIST_DIR}/text_file_parts.h
  ${CMAKE_CURRENT_LIST_DIR}/private_store.cpp ${CMAKE_CURRENT_LIST_DIR}/private_store.h
  ${CMAKE_CURRENT_LIST_DIR}/file_tie.cpp ${CMAKE_CURRENT_LIST_DIR}/file_tie.h)
if(WIN32)
  target_sources(tarven_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/text_file_win.cpp)
else()
  target_sources(tarven_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/text_file_posix.cpp)
endif()
