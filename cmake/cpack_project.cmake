# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without these CPack would build a package with no Depends field and say nothing.
  foreach(tool file dpkg-shlibdeps)
    find_program(ZEPHALOX_TOOL_${tool} ${tool})
    if(NOT ZEPHALOX_TOOL_${tool})
      message(FATAL_ERROR "cpack: ${tool} is missing, without it the package would have no "
                          "dependencies (bash scripts/install-deps.sh installs it)")
    endif()
  endforeach()
endif()
# Every time stamp in the package is this one, so two builds of one commit give the same
# bytes: the caller's SOURCE_DATE_EPOCH, else the changelog's date, as Debian's tools do.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ZEPHALOX_RELEASE_EPOCH})
endif()
