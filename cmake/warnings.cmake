# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the warning set; every target of the project links it.
add_library(tarven_warnings INTERFACE)
if(MSVC)
  # The sources are UTF-8; /W4 is MSVC's counterpart of the set below.
  target_compile_options(tarven_warnings INTERFACE /W4 /permissive- /utf-8 /EHsc)
  if(TARVEN_WERROR)
    target_compile_options(tarven_warnings INTERFACE /WX)
  endif()
else()
  target_compile_options(tarven_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast
    -Wno-sign-conversion)
  if(TARVEN_WERROR)
    target_compile_options(tarven_warnings INTERFACE -Werror)
  endif()
endif()
if(TARVEN_SANITIZE)
  target_compile_options(tarven_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tarven_warnings INTERFACE -fsanitize=address,undefined)
endif()
if(TARVEN_TSAN)
  if(TARVEN_SANITIZE)
    message(FATAL_ERROR "TARVEN_TSAN and TARVEN_SANITIZE cannot be combined: one build tree each")
  endif()
  target_compile_options(tarven_warnings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarven_warnings INTERFACE -fsanitize=thread)
endif()
