# Installation and the Debian package.
#
#   cmake --install BUILD [--prefix PREFIX]   korv, its manual page, the
#                                             example adventures, the
#                                             documentation (README.md and
#                                             docs/), the completion
#   cpack -G DEB --config BUILD/CPackConfig.cmake   (scripts/package)
include(GNUInstallDirs)

install(TARGETS korv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT korv)

# The example adventures, the demo among them; files that playing one in
# place may have left beside it are not installed.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korv COMPONENT korv
  PATTERN "SAVEG?.DAT" EXCLUDE
  PATTERN "SAVEG?.DAT.tmp*" EXCLUDE
  PATTERN "PRINTER.TXT" EXCLUDE)
# The demo as compiled by the build, beside its source: the database and
# the picture files.
install(DIRECTORY ${KORV_DEMO_BUILD}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korv/${KORV_DEMO_NAME}
  COMPONENT korv FILES_MATCHING PATTERN "*.DAT" PATTERN "*.PAK")

# The manual page takes the version from project() and its FRONT-ENDS from
# the front-ends of the build, each described by the manual.mdoc of its own
# folder; it is installed compressed, as distributions ship manual pages.
find_program(KORV_GZIP gzip REQUIRED)
get_property(KORV_BUILT_FRONT_ENDS GLOBAL PROPERTY KORV_FRONT_ENDS)
set(KORV_FRONT_END_MANUAL "")
foreach(name ${KORV_BUILT_FRONT_ENDS})
  set(manual ${PROJECT_SOURCE_DIR}/src/hosts/${name}/manual.mdoc)
  if(NOT EXISTS ${manual})
    message(FATAL_ERROR "src/hosts/${name}/manual.mdoc: a front-end describes itself for the "
      "manual page (an item \".It Cm ${name}\" of its FRONT-ENDS)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manual})
  file(READ ${manual} text)
  string(APPEND KORV_FRONT_END_MANUAL "${text}")
endforeach()
configure_file(docs/korv.6.in korv.6 @ONLY)
add_custom_command(OUTPUT korv.6.gz
  COMMAND ${KORV_GZIP} -9nc korv.6 > korv.6.gz
  DEPENDS ${PROJECT_BINARY_DIR}/korv.6)
add_custom_target(korv_manual ALL DEPENDS korv.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/korv.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
  COMPONENT korv)

install(FILES dist/korv.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME korv COMPONENT korv)
# The editor's files: the grammar of the sources and the extension that
# starts korv language-server.
install(DIRECTORY dist/editors/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korv/editors COMPONENT korv)
# The README and the documents it links to, under docs/ beside it as in
# the source tree, so that its links hold (the manual page's source is not
# a document).
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT korv)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT korv
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
# The desktop entry starts the demo in the window front-end; its icon is
# the house of the demo's title picture.
if(KORV_WINDOW)
  install(FILES dist/korv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT korv)
  install(FILES dist/korv.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
          COMPONENT korv)
endif()
# A Debian package states its licence in copyright (below) instead.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)

# What only the Debian package holds: its copyright file and changelog.
add_custom_command(OUTPUT changelog.gz
  COMMAND ${KORV_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/debian/changelog > changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/debian/changelog)
add_custom_target(korv_debian_changelog ALL DEPENDS changelog.gz)
install(FILES dist/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(KORV_PACKAGE_MAINTAINER "korv developers <korv@example.org>" CACHE STRING
  "The maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korv)
set(CPACK_PACKAGE_VENDOR "korv developers")
set(CPACK_PACKAGE_CONTACT "${KORV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreter for illustrated text adventures")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};korv;korv;/"
  "${PROJECT_BINARY_DIR};korv;debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program opens libpng, zlib and the terminal's libtinfo when they are
# first used, so that a start loads only the C library; dpkg-shlibdeps
# cannot see them among the program's libraries, and they are named here
# (with the versions it computed when they were linked).
set(KORV_OPENED_LIBRARY_PACKAGES "libpng16-16 (>= 1.6.2-1), zlib1g (>= 1:1.2.0)")
if(KORV_TERMINAL)
  string(APPEND KORV_OPENED_LIBRARY_PACKAGES ", libtinfo6 (>= 6)")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${KORV_OPENED_LIBRARY_PACKAGES}")
# The window opens SDL2 when it is asked for, so the library's package is
# not found among the program's own; it is recommended, not needed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "korv plays the illustrated text adventures of a 1980s PC system from the
adventure's own database, picture and save files. It reads typed English
commands, resolves them against the adventure's vocabulary and runs the
adventure's action table, exactly as the original system did.

The headless front-end reads standard input and writes a readable stream
to standard output, for scripts, pipes and screen readers. A demo
adventure is included: run korv --demo.")
# Debian keeps games in /usr/games; elsewhere korv goes to bin/.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianGames.cmake)
include(CPack)

if(KORV_TESTS)
  add_test(NAME Install.DocumentationDescribesEveryOption
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/docs_test.sh $<TARGET_FILE:korv>
            ${PROJECT_BINARY_DIR}/korv.6 ${PROJECT_SOURCE_DIR}/dist/korv.bash ${PROJECT_VERSION}
            ${PROJECT_SOURCE_DIR}/docs/playing.md)
  add_test(NAME Install.BashCompletion
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/completion_test.sh
            ${PROJECT_SOURCE_DIR}/dist/korv.bash $<TARGET_FILE:korv>)
endif()
