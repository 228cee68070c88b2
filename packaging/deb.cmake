# Linux: the FHS layout under the install prefix, and the .deb made from it.
include(GNUInstallDirs)
install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES linux/${CORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES linux/${CORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The hicolor theme looks icons up by the desktop entry's Icon name, one folder per size; the
# double-scale folder of 128x128 is 128x128@2.
foreach(icon IN ITEMS 32x32 128x128 128x128@2x)
  string(REPLACE "@2x" "@2" size ${icon})
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${icon}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME ${CORVANE_APP_ID}.png)
endforeach()

# Debian's documentation folder: the copyright statement and the release notes, compressed as
# Debian keeps them (no name or time stamp in the gzip header, so the bytes are the same each
# time).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/corvane)
configure_file(linux/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(corvane_package_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
# corvane.exe is linked stripped already, and is installed exactly as built; this one is not.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "kestrelworks <corvane@kestrelworks.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
# Debian's synopsis must not start with the package's name, so it is not the product's own line;
# that line opens the long description. CPack puts the synopsis first.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop shell for the hosted Corvane web application")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Corvane desktop shell (loads hosted corvane-web). It opens one window with\n\
the system web view, lets the user choose a language and hands the window\n\
over to the hosted Corvane web application.")
# The libraries the program links decide its dependencies, not a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
