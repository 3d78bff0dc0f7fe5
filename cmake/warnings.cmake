# One interface target carries the warning set; every target of the project links it.
add_library(tarven_warnings INTERFACE)
target_compile_options(tarven_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast
  -Wno-sign-conversion)
if(TARVEN_WERROR)
  target_compile_options(tarven_warnings INTERFACE -Werror)
endif()
if(TARVEN_SANITIZE)
  target_compile_options(tarven_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tarven_warnings INTERFACE -fsanitize=address,undefined)
endif()
