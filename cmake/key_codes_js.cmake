# Writes the browser's key table, KeyboardEvent.code to PC set-1 code, from the rows both
# hosts share (platform/key_codes.inc), as a library for Emscripten's linker ($zxSetOne).
#   cmake -DIN=platform/key_codes.inc -DOUT=key_codes.js -P cmake/key_codes_js.cmake
file(STRINGS ${IN} lines)
set(body "")
foreach(line IN LISTS lines)
  if(line MATCHES "^//" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^ZX_KEY\\(([A-Z0-9_]+), ([A-Za-z0-9]+), (0x[0-9A-Fa-f]+|[0-9]+)\\)$")
    message(FATAL_ERROR "${IN}: not a key row: ${line}")
  endif()
  set(webCode ${CMAKE_MATCH_2})
  math(EXPR setOne "${CMAKE_MATCH_3}")
  string(APPEND body "    ${webCode}: ${setOne},\n")
endforeach()
file(WRITE ${OUT}
  "// Made by cmake/key_codes_js.cmake from platform/key_codes.inc at build time: edit that.\n"
  "mergeInto(LibraryManager.library, {\n"
  "  // KeyboardEvent.code to PC set-1 code, as the desktop host maps SDL's scancodes.\n"
  "  $zxSetOne: {\n${body}  }\n"
  "});\n")
