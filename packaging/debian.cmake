# The Debian package of what is installed: `cpack` in the build folder makes
# build/pel_VERSION_ARCH.deb. The manual page and the changelog go in
# compressed as Debian has them, the licence as a copyright file in the
# machine-readable format, and the dependencies on shared libraries are
# worked out from the binary.

set(PEL_MAINTAINER "The pel developers <pel@example.org>" CACHE STRING
  "The package's maintainer, as a name and an address in angle brackets")

# gzip -n keeps the name and time out of the header, so that the same text
# gives the same bytes.
function(pel_gzip source target)
  configure_file(${source} ${target} COPYONLY)
  execute_process(COMMAND gzip -9nf ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
pel_gzip(${CMAKE_SOURCE_DIR}/doc/pel.1 ${CMAKE_BINARY_DIR}/package/pel.1)
pel_gzip(${CMAKE_SOURCE_DIR}/doc/changelog ${CMAKE_BINARY_DIR}/package/changelog)

# The copyright file: the holder from the licence's copyright line, and the
# licence's terms below it, each line indented and an empty line a dot.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" terms "${licence}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${CMAKE_BINARY_DIR}/package/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: pel\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  " ${terms}\n")

install(FILES ${CMAKE_BINARY_DIR}/package/pel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pel)
set(CPACK_PACKAGE_CONTACT "${PEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for text files in the PC's code page 437 and colours")
set(CPACK_PACKAGE_DESCRIPTION "pel shows one text file at a time on the whole terminal, drawn as the IBM PC
text screen drew it: the bytes are code page 437 characters, the colours the
PC's sixteen. It reads the whole file at once, showing the first page while
the rest loads, and then pages and scrolls through it, shifts the view
sideways, jumps to a line and searches, highlighting every occurrence.
Standard input can be the document too.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# The architecture is the target's, not the build machine's: the compiler
# names its target, and dpkg-architecture gives Debian's name for it
# (aarch64-linux-gnu is arm64). Without dpkg-architecture CPack asks dpkg.
find_program(PEL_DPKG_ARCHITECTURE dpkg-architecture)
if(PEL_DPKG_ARCHITECTURE)
  set(target_option)
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target_option ${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET})
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target_option} -dumpmachine
    OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${PEL_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
endif()
include(CPack)
