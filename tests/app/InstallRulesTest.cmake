# Installs the build into an empty prefix and checks that a desktop finds
# there the program, its icon and the menu entry that starts it.
# Arguments: -DBUILD=<build folder> -DPREFIX=<empty folder to install into>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(program "${PREFIX}/bin/GlyphtraceBV")
set(icon "${PREFIX}/share/icons/hicolor/64x64/apps/glyphtrace-bv.png")
set(entry "${PREFIX}/share/applications/glyphtrace-bv.desktop")
set(header "${PREFIX}/include/GlyphtraceCandidateLibrary.h")
foreach(file "${program}" "${icon}" "${entry}" "${header}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ "${icon}" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the icon is no PNG file: ${signature}")
endif()

# A candidate library needs nothing else of the project to include it.
file(READ "${header}" text)
foreach(wanted "#define GLYPHTRACE_CANDIDATE_INTERFACE_VERSION" "GlyphtraceCandidateList(void)")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the candidate library header lacks \"${wanted}\"")
  endif()
endforeach()
string(REGEX MATCHALL "#include \"[^\"]+\"" ownIncludes "${text}")
if(ownIncludes)
  message(FATAL_ERROR "the installed header includes headers that are not installed: ${ownIncludes}")
endif()

# The entry names the installed program and icon by the names a desktop looks them up with.
file(STRINGS "${entry}" lines)
foreach(wanted "[Desktop Entry]" "Type=Application" "Exec=GlyphtraceBV" "Icon=glyphtrace-bv")
  list(FIND lines "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks \"${wanted}\"")
  endif()
endforeach()
list(FILTER lines INCLUDE REGEX "^Name=.+")
if(NOT lines)
  message(FATAL_ERROR "the desktop entry has no name")
endif()
