# SPDX-License-Identifier: GPL-3.0-or-later
# What only a Windows build needs: the Windows headers' switches, the tests run under wine when
# cross-compiling, and the zip a Windows user unpacks and runs (the program beside the Qt and
# compiler libraries and plugins it loads). Included after src/ and before tests/.
if(NOT WIN32)
  return()
endif()

# windows.h would otherwise define min and max as macros over std::min and std::max.
target_compile_definitions(tarven_warnings INTERFACE NOMINMAX)

# The program is a window: no console opens beside it when it is started from the desktop.
set_target_properties(tarven PROPERTIES WIN32_EXECUTABLE ON)

# Qt's libraries and the plugins the window needs: the platform, and the native style.
set(tarven_qt_libraries)
foreach(module Core Gui Widgets Concurrent)
  if(TARGET Qt6::${module})
    list(APPEND tarven_qt_libraries Qt6::${module})
  endif()
endforeach()
set(tarven_qt_plugins platforms=Qt6::QWindowsIntegrationPlugin
                      styles=Qt6::QWindowsVistaStylePlugin)

# The compiler's own runtime, which MinGW programs load as DLLs.
set(tarven_runtime_dlls)
if(MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
      list(APPEND tarven_runtime_dlls "${found}")
    else()
      message(WARNING "${dll} not found beside ${CMAKE_CXX_COMPILER}: the package will lack it")
    endif()
  endforeach()
endif()

install(TARGETS tarven RUNTIME DESTINATION .)
foreach(library IN LISTS tarven_qt_libraries)
  install(FILES $<TARGET_FILE:${library}> DESTINATION .)
endforeach()
foreach(entry IN LISTS tarven_qt_plugins)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 folder)
  list(GET entry 1 plugin)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "${plugin} is missing: the package would not start")
  endif()
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
endforeach()
install(FILES ${tarven_runtime_dlls} DESTINATION .)
# The licences of the program and of QScintilla (GPL-3) and of the Scintilla core linked into it;
# the matching source archive is made beside the zip (scripts/source-archive).
install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION . RENAME COPYING.txt)
install(FILES ${PROJECT_SOURCE_DIR}/third_party/qscintilla/scintilla/src/License.txt
        DESTINATION . RENAME LICENSE-Scintilla.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tarven-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# Cross-compiled tests run under wine, with Qt's and the compiler's DLLs on the program path.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TARVEN_WINE NAMES wine64 wine PATHS /usr/lib/wine)
  if(TARVEN_WINE)
    set(dirs)
    foreach(library IN LISTS tarven_qt_libraries tarven_runtime_dlls)
      if(TARGET ${library})
        get_target_property(location ${library} IMPORTED_LOCATION_RELEASE)
        if(NOT location)
          get_target_property(location ${library} IMPORTED_LOCATION)
        endif()
      else()
        set(location ${library})
      endif()
      get_filename_component(dir "${location}" DIRECTORY)
      # wine shows the host's root as drive Z:.
      string(REPLACE "/" "\\" dir "Z:${dir}")
      list(APPEND dirs "${dir}")
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    set(TARVEN_WINEPATH "${dirs}")
    # The faces the Linux tests see, for Qt's offscreen platform, which on Windows reads fonts
    # from one directory: text metrics then match the Linux runs.
    file(GLOB faces /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation/*.ttf)
    set(TARVEN_FONT_DIR ${PROJECT_BINARY_DIR}/fonts)
    file(MAKE_DIRECTORY ${TARVEN_FONT_DIR})
    if(faces)
      file(COPY ${faces} DESTINATION ${TARVEN_FONT_DIR})
    else()
      message(STATUS "No DejaVu or Liberation faces: offscreen tests under wine draw no text")
    endif()
    string(REPLACE "/" "\\" TARVEN_FONT_DIR_WINE "Z:${TARVEN_FONT_DIR}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
  else()
    message(STATUS "wine not found: the Windows tests are built but cannot run here")
  endif()
endif()
