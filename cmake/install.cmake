# Installing and packaging: both programs, their manual pages, their shell
# completion, the README and the sample, where a Debian system keeps them. Included last, once every
# program's target exists.
include(GNUInstallDirs)
set(CREATURE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/creature-editor)

install(TARGETS creature-editor creature-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/creature-editor.1 ${CMAKE_SOURCE_DIR}/doc/creature-tool.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CREATURE_DOC_DIR})

# The shell completion, where each shell looks on Debian: bash-completion
# loads the file named for a command when it is first completed; zsh and
# fish read their vendors' directories.
set(COMPLETION_SOURCE ${CMAKE_SOURCE_DIR}/completion)
foreach(program creature-tool creature-editor)
  install(FILES ${COMPLETION_SOURCE}/${program}.bash RENAME ${program}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
  install(FILES ${COMPLETION_SOURCE}/_${program} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
  install(FILES ${COMPLETION_SOURCE}/${program}.fish DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/examples/creature.txt DESTINATION ${CREATURE_DOC_DIR}/examples)

# The Debian package (scripts/package). Its dependencies are computed from
# the binaries: with S-Lang and the C++ runtime linked in, libc alone.
set(CREATURE_PACKAGE_MAINTAINER "creature-editor developers <creature-editor@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME creature-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CREATURE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and command-line tool for a game's creature.txt")
# One line of the control file per element, within 80 columns; "." parts
# the paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "creature-editor is a full-screen text-mode editor for creature.txt, the"
  "tuning file of a game: the numbers of its creatures, rooms, powers, spells,"
  "shots, traps, doors and research, shown on menu pages with their names,"
  "limits and choices. A save writes creature.new beside the file and changes"
  "no byte the user did not edit."
  "."
  "creature-tool lists, shows, gets, sets, compares and patches the same"
  "values by name from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-man-gzip.cmake)
include(CPack)
