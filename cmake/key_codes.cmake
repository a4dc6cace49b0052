# The page's key table (KEY_CODES_JS, target key_codes_js), made from the rows the desktop
# host includes (platform/key_codes.inc), so the two cannot drift apart. The web build
# links it; the desktop build makes it for the test that reads it against the rows.
set(KEY_CODES_JS ${CMAKE_BINARY_DIR}/key_codes.js)
add_custom_command(OUTPUT ${KEY_CODES_JS}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/platform/key_codes.inc -DOUT=${KEY_CODES_JS}
    -P ${CMAKE_SOURCE_DIR}/cmake/key_codes_js.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/key_codes.inc ${CMAKE_SOURCE_DIR}/cmake/key_codes_js.cmake
  COMMENT "Writing the page's key table from platform/key_codes.inc")
add_custom_target(key_codes_js DEPENDS ${KEY_CODES_JS})
