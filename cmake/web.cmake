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

# The icons are drawn from the artwork by the desktop's tool, built here with the machine's
# compiler together with the game sources it draws with (unoptimised: it runs once).
set(MAKE_ICONS ${CMAKE_BINARY_DIR}/make_icons_host)
set(MAKE_ICONS_SOURCES tools/make_icons.cpp tools/png_file.cpp platform/scripted/scripted_host.cpp
  platform/posix_file_store.cpp platform/stderr_line.cpp platform/controls.cpp
  ${CORE_SOURCES} ${GFX_SOURCES} ${CAMPAIGN_SOURCES} ${FRONTEND_SOURCES})
list(TRANSFORM MAKE_ICONS_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
file(GLOB_RECURSE GAME_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/*.h ${CMAKE_SOURCE_DIR}/gfx/*.h
  ${CMAKE_SOURCE_DIR}/campaign/*.h ${CMAKE_SOURCE_DIR}/frontend/*.h)
add_custom_command(OUTPUT ${MAKE_ICONS}
  COMMAND ${HOST_CXX} -std=c++20 -O0 -I${CMAKE_SOURCE_DIR} -o ${MAKE_ICONS} ${MAKE_ICONS_SOURCES} -lz
  DEPENDS ${MAKE_ICONS_SOURCES} ${GAME_HEADERS} ${CMAKE_SOURCE_DIR}/platform/scripted/scripted_host.h
    ${CMAKE_SOURCE_DIR}/platform/posix_file_store.h ${CMAKE_SOURCE_DIR}/platform/stderr_line.h
  COMMENT "Building the icon drawer for the build machine")
set(ICON_PREFIX ${CMAKE_BINARY_DIR}/icons/zephalox)
set(WEB_ICONS ${ICON_PREFIX}-32.png ${ICON_PREFIX}-192.png ${ICON_PREFIX}-512.png)
add_custom_command(OUTPUT ${WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND ${MAKE_ICONS} ${CMAKE_BINARY_DIR} ${ICON_PREFIX} 32 192 512
  DEPENDS ${MAKE_ICONS} ${SHEET_BMP})

include(cmake/key_codes.cmake)

add_executable(zephalox_web platform/web/main_web.cpp platform/web/web_host.cpp platform/web/sound_web.cpp)
target_link_libraries(zephalox_web PRIVATE zephalox_pixel_convert zephalox_pad_input zephalox_posix_files zephalox_game)
add_dependencies(zephalox_web assets key_codes_js)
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
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/touch_controls.js"
  "SHELL:--js-library ${KEY_CODES_JS}"
  "-sASYNCIFY_IMPORTS=['zxStorageOpen','zxStorageRefresh','zxStorageLock','zxStorageWriteBack']"
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/graphics@/app/graphics"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/mp3@/app/mp3")
set_property(TARGET zephalox_web APPEND PROPERTY LINK_DEPENDS ${SHEET_BMP} ${SOUND_OUTPUTS}
  ${CMAKE_SOURCE_DIR}/platform/web/web_host.js ${CMAKE_SOURCE_DIR}/platform/web/sound_web.js
  ${CMAKE_SOURCE_DIR}/platform/web/touch_controls.js ${KEY_CODES_JS})

# ---- The site: exactly the files a static host needs, in build-web/site/ ------------------
# The page and the service worker carry the build's version (a hash of every file) and the
# sizes the loader counts its progress against; each compressible file gets a .gz (and a .br
# when brotli is installed) beside it.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/index.html ${CMAKE_SOURCE_DIR}/platform/web/sw.js
  ${CMAKE_SOURCE_DIR}/platform/web/manifest.webmanifest)
add_custom_command(OUTPUT ${SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_SOURCE_DIR} -DSITE=${SITE_DIR}
    -DICON_PREFIX=${ICON_PREFIX} -DGZIP=${GZIP} -DBROTLI=${BROTLI} -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS zephalox_web ${CMAKE_BINARY_DIR}/zephalox.js ${WEB_ICONS} ${WEB_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  COMMENT "Putting the site together in ${SITE_DIR}")
add_custom_target(web_site ALL DEPENDS ${SITE_DIR}/index.html)
