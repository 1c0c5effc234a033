# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts under the prefix: the program, its launcher,
# its icon at the icon theme's sizes (drawn by tools/icons), its AppStream
# metainfo and its manual page. The Debian package (debian/) installs the same.
include(GNUInstallDirs)

set(T16_DATA ${PROJECT_SOURCE_DIR}/data)
set(T16_METAINFO ${T16_DATA}/org.tarvik16.Tarvik16.metainfo.xml)

install(TARGETS tarvik16 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${T16_DATA}/tarvik16.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${T16_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${T16_DATA}/tarvik16.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${T16_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

if(TARVIK16_BUILD_TESTS)
  # The launcher and the metainfo pass the desktop's own validators, and an
  # installation into an empty prefix holds every file in its place.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_file_validates
             COMMAND ${DESKTOP_FILE_VALIDATE} ${T16_DATA}/tarvik16.desktop)
  endif()
  if(APPSTREAMCLI)
    add_test(NAME metainfo_validates COMMAND ${APPSTREAMCLI} validate --no-net ${T16_METAINFO})
  endif()
  add_test(NAME install_puts_every_file_in_place
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckInstall.cmake)
endif()
