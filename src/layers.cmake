# SPDX-License-Identifier: GPL-3.0-or-later
# The layers of src/, lowest first; each entry names the folders of one layer. A folder's files
# include the headers of their own folder and of folders in lower layers only: folders of one
# layer include none of each other's, and nothing includes upwards. Each folder is the library
# tarven_<folder>, which links the layers below it.
#
# src/pages/: the window's pages, each a class owning its controls (tarven_pages, widgets).
#
# The window's files (the library tarven_core, whatever folder they are in) sit above every
# layer, and app/main.cpp (the program) above them: they may include any folder's headers. No
# file of a layer may include one of theirs. cmake/check_layers.cmake checks both rules.
set(TARVEN_LAYERS
  "platform"
  "quakec"
  "editor navigation compile launch console reference workspace"
  "session"
  "controls"
  "pages"
  "lsp app")
# Layers whose library is built from files that still sit in the folders of lower layers: the
# controls (platform/controls, the guard, the fonts, the find popup, the editor's colouring runs)
# are widgets above the rules they read, below the pages that own them. A file built into such a library stands at its layer.
set(TARVEN_HOSTED_LAYERS "controls")

# Writes, for the check, which library each product file of src/ is built into: one
# "path=target" line per file, the path relative to src/. A file in no library (another
# system's variant of a file) is taken as its folder's.
function(tarven_layer_manifest manifest)
  set(lines "")
  set(targets tarven_core tarven)
  foreach(layer IN LISTS TARVEN_LAYERS)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      list(APPEND targets tarven_${folder})
    endforeach()
  endforeach()
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "layers.cmake names ${target}, which src/ does not define")
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(h|cpp)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}" NORMALIZE
                 OUTPUT_VARIABLE path)
      file(RELATIVE_PATH relative "${CMAKE_CURRENT_FUNCTION_LIST_DIR}" "${path}")
      if(NOT relative MATCHES "^\\.\\.")
        string(APPEND lines "${relative}=${target}\n")
      endif()
    endforeach()
  endforeach()
  # Rewritten only when it changes, so an unchanged tree is not checked again.
  file(WRITE ${manifest}.new "${lines}")
  configure_file(${manifest}.new ${manifest} COPYONLY)
endfunction()
