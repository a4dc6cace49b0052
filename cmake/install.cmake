# Install rules and the Debian package. The layout is Debian's for games: programs in
# games/, their data in share/games/zephalox, so the game finds its artwork from its own
# folder (../share/games/zephalox) and an install into any prefix keeps working.
#
# Everything an install copies is made at build time (target `game`, which
# scripts/run.sh builds), and an install writes nothing into the build folder but CMake's
# own list of what it installed: a system-wide install by root never leaves a file there
# that a later install by the user cannot write.
set(ZEPHALOX_GAMES_DIR games)
set(ZEPHALOX_DATA_DIR share/games/zephalox)
set(ZEPHALOX_DOC_DIR share/doc/zephalox)
set(ZEPHALOX_APP_ID org.zephalox.Zephalox)
# This release's time (2026-12-21 09:00 UTC): the changelog's date, the package's time
# stamps, and the date of this version in the AppStream data, which must name both.
set(ZEPHALOX_RELEASE_EPOCH 1797843600)
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${ZEPHALOX_RELEASE_EPOCH})  # string(TIMESTAMP) formats this time
string(TIMESTAMP ZEPHALOX_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP release_day "%Y-%m-%d" UTC)
if(DEFINED saved_epoch AND NOT saved_epoch STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
file(READ packaging/org.zephalox.Zephalox.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${PROJECT_VERSION}\" date=\"${release_day}\"")
  message(FATAL_ERROR "packaging/org.zephalox.Zephalox.metainfo.xml: no <release version=\"${PROJECT_VERSION}\" date=\"${release_day}\">")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/org.zephalox.Zephalox.metainfo.xml)
set(ZEPHALOX_MAINTAINER "The ZEPHALOX developers <developers@zephalox.org>"
    CACHE STRING "The package's maintainer, as Name <address>")

# Two builds of one commit in two folders give the same programs: no folder's path goes
# into what this folder's targets compile (tests/ keeps its paths: a test finds its
# fixtures by __FILE__).
get_property(top_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(t ${top_targets})
  get_target_property(type ${t} TYPE)
  if(type MATCHES "EXECUTABLE|LIBRARY")
    target_compile_options(${t} PRIVATE -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                                        -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
  endif()
endforeach()

# Icons drawn from our own artwork at build time.
find_package(ZLIB REQUIRED)
add_executable(make_icons tools/make_icons.cpp tools/png_file.cpp)
target_link_libraries(make_icons PRIVATE zephalox_scripted_host zephalox_game ZLIB::ZLIB)
set(ICON_PREFIX ${CMAKE_BINARY_DIR}/icons/zephalox)
set(ICON_FILES ${ICON_PREFIX}-32.png ${ICON_PREFIX}-64.png ${ICON_PREFIX}-128.png)
add_custom_command(OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND make_icons ${CMAKE_BINARY_DIR} ${ICON_PREFIX}
  DEPENDS make_icons ${SHEET_BMP})
add_custom_target(icons ALL DEPENDS ${ICON_FILES})

# The documents Debian wants beside every package, and the manual pages, compressed as
# it wants them (gzip -9, no name or time stamp inside, so the bytes do not change).
find_program(GZIP gzip REQUIRED)
set(DOC_OUT ${CMAKE_BINARY_DIR}/doc)
configure_file(packaging/changelog.in ${DOC_OUT}/changelog @ONLY)
configure_file(packaging/copyright ${DOC_OUT}/copyright @ONLY)
set(DOC_FILES ${DOC_OUT}/changelog.gz)
add_custom_command(OUTPUT ${DOC_OUT}/changelog.gz
  COMMAND ${GZIP} -9nc ${DOC_OUT}/changelog > ${DOC_OUT}/changelog.gz
  DEPENDS ${DOC_OUT}/changelog)
foreach(page zephalox.6 zephalox_silent.6)
  add_custom_command(OUTPUT ${DOC_OUT}/${page}.gz
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/${page} > ${DOC_OUT}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page})
  list(APPEND DOC_FILES ${DOC_OUT}/${page}.gz)
endforeach()
add_custom_target(docs ALL DEPENDS ${DOC_FILES})

# What an install needs, in one target.
add_custom_target(game DEPENDS zephalox zephalox_silent assets icons docs)

install(TARGETS zephalox zephalox_silent RUNTIME DESTINATION ${ZEPHALOX_GAMES_DIR})
install(FILES ${SHEET_BMP} DESTINATION ${ZEPHALOX_DATA_DIR}/graphics)
install(FILES ${SOUND_OUTPUTS} DESTINATION ${ZEPHALOX_DATA_DIR}/mp3)
foreach(size 32 64 128)
  install(FILES ${ICON_PREFIX}-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME zephalox.png)
endforeach()
install(FILES ${DOC_OUT}/zephalox.6.gz ${DOC_OUT}/zephalox_silent.6.gz DESTINATION share/man/man6)
install(FILES packaging/${ZEPHALOX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${DOC_OUT}/copyright ${DOC_OUT}/changelog.gz DESTINATION ${ZEPHALOX_DOC_DIR})

# The desktop entry names the program by its full path, so a per-user install (whose
# games/ folder is not on PATH) starts from the menu too. The path is the prefix of this
# install, known only when it runs (cmake --install --prefix, or the package's /usr), so
# the entry is written straight to where it is installed.
file(READ packaging/zephalox.desktop.in ZEPHALOX_DESKTOP_TEMPLATE)
install(CODE "
  set(exec \"\${CMAKE_INSTALL_PREFIX}/${ZEPHALOX_GAMES_DIR}/zephalox\")
  set(entry [==[${ZEPHALOX_DESKTOP_TEMPLATE}]==])
  string(REPLACE \"@ZEPHALOX_EXEC@\" \"\${exec}\" entry \"\${entry}\")
  set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${ZEPHALOX_APP_ID}.desktop\")
  message(STATUS \"Installing: \${dest}\")
  file(WRITE \"\${dest}\" \"\${entry}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${dest}\")
  # CMake rewrites its list of installed files in the build folder; one left there by
  # an install as another user (root) is replaced, not written through.
  file(REMOVE \"${CMAKE_BINARY_DIR}/install_manifest.txt\")")

# Replays open by double-click: their MIME type, and a hidden desktop entry that plays one,
# written as the one above is.
install(FILES packaging/zephalox-replay.xml DESTINATION share/mime/packages RENAME ${ZEPHALOX_APP_ID}.Replay.xml)
file(READ packaging/zephalox-replay.desktop.in ZEPHALOX_REPLAY_TEMPLATE)
install(CODE "
  set(exec \"\${CMAKE_INSTALL_PREFIX}/${ZEPHALOX_GAMES_DIR}/zephalox\")
  set(entry [==[${ZEPHALOX_REPLAY_TEMPLATE}]==])
  string(REPLACE \"@ZEPHALOX_EXEC@\" \"\${exec}\" entry \"\${entry}\")
  set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${ZEPHALOX_APP_ID}.Replay.desktop\")
  message(STATUS \"Installing: \${dest}\")
  file(WRITE \"\${dest}\" \"\${entry}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${dest}\")
  file(REMOVE \"${CMAKE_BINARY_DIR}/install_manifest.txt\")")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephalox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZEPHALOX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEPHALOX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle with a space-invasion campaign")
set(CPACK_PACKAGE_DESCRIPTION "Steer falling pieces into the hulls of enemy ships and take five of them
from the Lord of Space Squids, or play a classic game on a plain field.
Comes as zephalox (with sound effects) and zephalox_silent.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_INSTALL_PREFIX /usr)
# The install code above must see /usr as the prefix, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_project.cmake)
set(CPACK_ZEPHALOX_RELEASE_EPOCH ${ZEPHALOX_RELEASE_EPOCH})
include(CPack)
