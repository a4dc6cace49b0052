# Puts the web edition's site together (cmake -P, run by web.cmake after every link):
# BIN the web build folder, SRC the source tree, SITE the folder made afresh, ICON_PREFIX
# the drawn icons, GZIP and BROTLI the compressors (BROTLI may be empty or NOTFOUND).
# The folder holds the listed files and their compressed copies, nothing else.

# What a static host serves: the page, the module, its script and data, the app manifest,
# the service worker and the icons.
set(MODULE_FILES zephalox.js zephalox.wasm zephalox.data)
set(ICON_NAMES favicon.png icon-192.png icon-512.png)
set(ICON_SIZES 32 192 512)

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
foreach(f ${MODULE_FILES})
  file(COPY_FILE ${BIN}/${f} ${SITE}/${f})
endforeach()
foreach(name size IN ZIP_LISTS ICON_NAMES ICON_SIZES)
  file(COPY_FILE ${ICON_PREFIX}-${size}.png ${SITE}/${name})
endforeach()
file(COPY_FILE ${SRC}/platform/web/manifest.webmanifest ${SITE}/manifest.webmanifest)

# The version names this build's every byte: the files above and the page's and the
# worker's sources.
set(hashes "")
foreach(f ${MODULE_FILES} ${ICON_NAMES} manifest.webmanifest)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes ${h})
endforeach()
foreach(f index.html sw.js)
  file(SHA256 ${SRC}/platform/web/${f} h)
  string(APPEND hashes ${h})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 ZX_VERSION)

file(SIZE ${SITE}/zephalox.js ZX_JS_SIZE)
file(SIZE ${SITE}/zephalox.wasm ZX_WASM_SIZE)
file(SIZE ${SITE}/zephalox.data ZX_DATA_SIZE)
# The loader checks every byte it got against these.
file(SHA256 ${SITE}/zephalox.js ZX_JS_SHA256)
file(SHA256 ${SITE}/zephalox.wasm ZX_WASM_SHA256)
file(SHA256 ${SITE}/zephalox.data ZX_DATA_SHA256)
set(files "'./'" "'index.html'" "'manifest.webmanifest'")
foreach(f ${MODULE_FILES} ${ICON_NAMES})
  list(APPEND files "'${f}'")
endforeach()
list(JOIN files ", " ZX_FILES)
configure_file(${SRC}/platform/web/index.html ${SITE}/index.html @ONLY)
configure_file(${SRC}/platform/web/sw.js ${SITE}/sw.js @ONLY)

# Precompressed copies for servers that send them as they are (the PNGs are compressed
# already). -n leaves names and times out, so the same build gives the same bytes.
foreach(f index.html sw.js manifest.webmanifest ${MODULE_FILES})
  execute_process(COMMAND ${GZIP} -9 -n -k ${SITE}/${f} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${f}")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k ${SITE}/${f} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli failed on ${f}")
    endif()
  endif()
endforeach()
