# Install rules and the Debian package. The layout is Debian's for games: programs in
# games/, their data in share/games/zephalox, so the game finds its artwork from its own
# folder (../share/games/zephalox) and an install into any prefix keeps working.
set(ZEPHALOX_GAMES_DIR games)
set(ZEPHALOX_DATA_DIR share/games/zephalox)
set(ZEPHALOX_APP_ID org.zephalox.Zephalox)

# Icons drawn from our own artwork at build time.
add_executable(make_icons tools/make_icons.cpp tools/png_file.cpp)
target_link_libraries(make_icons PRIVATE zephalox_scripted_host zephalox_game)
set(ICON_PREFIX ${CMAKE_BINARY_DIR}/icons/zephalox)
set(ICON_FILES ${ICON_PREFIX}-32.png ${ICON_PREFIX}-64.png ${ICON_PREFIX}-128.png)
add_custom_command(OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND make_icons ${CMAKE_BINARY_DIR} ${ICON_PREFIX}
  DEPENDS make_icons ${SHEET_BMP})
add_custom_target(icons ALL DEPENDS ${ICON_FILES})

install(TARGETS zephalox zephalox_silent RUNTIME DESTINATION ${ZEPHALOX_GAMES_DIR})
install(FILES ${SHEET_BMP} DESTINATION ${ZEPHALOX_DATA_DIR}/graphics)
install(FILES ${SOUND_OUTPUTS} DESTINATION ${ZEPHALOX_DATA_DIR}/mp3)
foreach(size 32 64 128)
  install(FILES ${ICON_PREFIX}-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME zephalox.png)
endforeach()
install(FILES packaging/zephalox.6 packaging/zephalox_silent.6 DESTINATION share/man/man6)
install(FILES packaging/${ZEPHALOX_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The desktop entry names the program by its full path, so a per-user install (whose
# games/ folder is not on PATH) starts from the menu too. The path is the prefix of this
# install, known only when it runs (cmake --install --prefix, or the package's /usr).
install(CODE "
  set(ZEPHALOX_EXEC \"\${CMAKE_INSTALL_PREFIX}/${ZEPHALOX_GAMES_DIR}/zephalox\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/zephalox.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/desktop/${ZEPHALOX_APP_ID}.desktop\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/desktop/${ZEPHALOX_APP_ID}.desktop DESTINATION share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephalox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The ZEPHALOX developers <zephalox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle with a space-invasion campaign")
set(CPACK_PACKAGE_DESCRIPTION "Steer falling pieces into the hulls of enemy ships and take five of them
from the Lord of Space Squids, or play a classic game on a plain field.
Comes as zephalox (with sound effects) and zephalox_silent.")
set(CPACK_INSTALL_PREFIX /usr)
# The install code above must see /usr as the prefix, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
