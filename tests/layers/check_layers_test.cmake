# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the layer check over a small tree with a known fault of each kind and fails unless the
# check fails naming each of them, and none of the includes the layers allow:
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<dir> -P check_layers_test.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE}/src -DMANIFEST=${FIXTURE}/layers.manifest
          -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes against the layers:\n${said}")
endif()

# Named relative to the current directory, the tree is checked all the same: a path that
# matched no file would pass everything.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=src -DMANIFEST=layers.manifest -P ${CHECK}
  WORKING_DIRECTORY ${FIXTURE}
  RESULT_VARIABLE relative_result OUTPUT_VARIABLE relative_out ERROR_VARIABLE relative_err)
if(relative_result EQUAL 0)
  message(FATAL_ERROR "the check passed the tree named by a relative path:\n"
                      "${relative_out}${relative_err}")
endif()

set(expected
  # A sibling of the same layer.
  "src/editor/sibling.cpp includes \"navigation/index.h\": editor/ may include only"
  # Upwards.
  "src/platform/up.cpp includes \"quakec/names.h\": platform/ may include only"
  # A layer's file including a window file of its own folder.
  "src/editor/uses_widget.cpp includes \"editor/widget.h\", a file of the window"
  # A folder the table does not name.
  "src/stray/ is in no layer"
  # A folder's file built into another folder's library.
  "src/navigation/placed.h is built into tarven_editor"
  # A rule including a control of a hosted layer above it.
  "src/editor/wants_button.cpp includes \"platform/button.h\", a file of tarven_controls")
foreach(line IN LISTS expected)
  string(FIND "${said}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not say: ${line}\nIt said:\n${said}")
  endif()
endforeach()

# What the layers allow: its own folder, lower layers, headers of no folder of src/, and any
# include of a window file.
foreach(allowed "editor/rules.cpp" "editor/rules.h" "editor/widget.cpp" "app/window.h"
                "platform/button.h" "pages/page.cpp")
  string(FIND "${said}" "src/${allowed} " at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "the check refused an include the layers allow (${allowed}):\n${said}")
  endif()
endforeach()
