# The game's files beside the build's programs: the sprite sheet generated from its text
# source by MAKE_SHEET (a target or a program path, set by the includer), and the four
# effects copied. Both the desktop and the web build use it.
set(SHEET_BMP ${CMAKE_BINARY_DIR}/graphics/graphics.bmp)
add_custom_command(OUTPUT ${SHEET_BMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/graphics
  COMMAND ${MAKE_SHEET} ${CMAKE_SOURCE_DIR}/assets/sheet.txt ${SHEET_BMP}
  DEPENDS ${MAKE_SHEET} ${CMAKE_SOURCE_DIR}/assets/sheet.txt)
set(SOUND_FILES 0.mp3 2.mp3 4.mp3 8.mp3)
set(SOUND_OUTPUTS)
foreach(n ${SOUND_FILES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/mp3/${n}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/mp3/${n} ${CMAKE_BINARY_DIR}/mp3/${n}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/mp3/${n})
  list(APPEND SOUND_OUTPUTS ${CMAKE_BINARY_DIR}/mp3/${n})
endforeach()
add_custom_target(assets ALL DEPENDS ${SHEET_BMP} ${SOUND_OUTPUTS})
