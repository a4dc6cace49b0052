# The web edition, built with Emscripten's toolchain: the game library (defined by the
# top-level file), the browser host, the Web Audio device and the web main, with the sheet
# and the effects packed beside the module. The desktop programs, tests and benchmarks are
# not built here.

# WebAssembly's 128-bit vectors: the compiler widens the page conversion and the fills
# with them (every browser that runs this page has them).
target_compile_options(zephalox_game PUBLIC -msimd128)

# The sheet generator runs on the build machine, so it is built with the machine's own
# compiler rather than Emscripten's.
find_program(HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(MAKE_SHEET ${CMAKE_BINARY_DIR}/make_sheet_host)
add_custom_command(OUTPUT ${MAKE_SHEET}
  COMMAND ${HOST_CXX} -std=c++20 -O2 -o ${MAKE_SHEET} ${CMAKE_SOURCE_DIR}/tools/make_sheet.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_sheet.cpp)
include(cmake/assets.cmake)

# The page itself sits beside the module.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/index.html ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/index.html)
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)

add_executable(zephalox_web platform/web/main_web.cpp platform/web/web_host.cpp platform/web/sound_web.cpp)
target_link_libraries(zephalox_web PRIVATE zephalox_pixel_convert zephalox_game)
add_dependencies(zephalox_web assets web_page)
set_target_properties(zephalox_web PROPERTIES OUTPUT_NAME zephalox SUFFIX .js)
# ASYNCIFY lets every screen loop sleep in the browser exactly as it does on the desktop;
# the sheet and the effects are packed at /app, the program's folder.
target_link_options(zephalox_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/web_host.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/sound_web.js"
  "-sASYNCIFY_IMPORTS=['zxStorageOpen','zxStorageRefresh','zxStorageLock','zxStorageWriteBack']"
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/graphics@/app/graphics"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/mp3@/app/mp3")
set_property(TARGET zephalox_web APPEND PROPERTY LINK_DEPENDS ${SHEET_BMP} ${SOUND_OUTPUTS}
  ${CMAKE_SOURCE_DIR}/platform/web/web_host.js ${CMAKE_SOURCE_DIR}/platform/web/sound_web.js)
