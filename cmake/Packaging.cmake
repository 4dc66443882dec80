# SPDX-License-Identifier: MIT
# Installation layout and the Debian package.
#
# The desktop files are named after the application id, so that launchers, software
# centres and the icon theme find each other's pieces by that one name.
include(GNUInstallDirs)

set(PAGETALLY_APP_ID "org.example.pagetally.Pagetally")
set(pagetally_packaging_src ${CMAKE_SOURCE_DIR}/packaging)
set(pagetally_packaging_bin ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS pagetally-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages and the changelog carry the version and the addresses of this build.
# Debian ships them compressed; -n leaves the name and time out, so the bytes do not depend
# on when they were built.
function(pagetally_gzipped source gzipped)
  get_filename_component(name ${gzipped} NAME_WLE)
  configure_file(${pagetally_packaging_src}/${source} ${pagetally_packaging_bin}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${pagetally_packaging_bin}/${gzipped}
    COMMAND gzip -9nkf ${name}
    DEPENDS ${pagetally_packaging_bin}/${name}
    WORKING_DIRECTORY ${pagetally_packaging_bin}
    VERBATIM)
endfunction()
pagetally_gzipped(changelog.in changelog.gz)
set(pagetally_gzipped_files ${pagetally_packaging_bin}/changelog.gz)
# pagetally-report's page names the installed schemas, whose folder depends on the prefix
# that the install is given (cmake --install --prefix, CPack's /usr): the build fills in
# the rest and leaves @PAGETALLY_SCHEMA_DIR@ for the install to fill
# (cmake/InstallManualPage.cmake).
set(PAGETALLY_SCHEMA_DIR "@PAGETALLY_SCHEMA_DIR@")
configure_file(${pagetally_packaging_src}/pagetally-report.1.in
               ${pagetally_packaging_bin}/pagetally-report.1.in @ONLY)
install(CODE "set(PAGETALLY_MAN_SOURCE \"${pagetally_packaging_bin}/pagetally-report.1.in\")
set(PAGETALLY_MAN_STAGE \"${pagetally_packaging_bin}/installed\")
set(PAGETALLY_DATAROOTDIR \"${CMAKE_INSTALL_DATAROOTDIR}\")
set(PAGETALLY_MANDIR \"${CMAKE_INSTALL_MANDIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallManualPage.cmake)
# The licence of the package in Debian's machine-readable form, beside the changelog.
configure_file(${pagetally_packaging_src}/copyright.in ${pagetally_packaging_bin}/copyright @ONLY)
install(FILES ${pagetally_packaging_bin}/copyright ${pagetally_packaging_bin}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pagetally)
# The schemas of pagetally-report --format json, of a document and of a site, which its
# manual page points to.
install(FILES ${PROJECT_SOURCE_DIR}/docs/report.schema.json
              ${PROJECT_SOURCE_DIR}/docs/site-report.schema.json
              ${PROJECT_SOURCE_DIR}/docs/config.schema.json
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pagetally)

# The metadata is made in every build, so that its check runs even without the window;
# without the window there is nothing for a launcher to start, so nothing is installed.
configure_file(${pagetally_packaging_src}/${PAGETALLY_APP_ID}.metainfo.xml.in
               ${pagetally_packaging_bin}/${PAGETALLY_APP_ID}.metainfo.xml @ONLY)
if(TARGET pagetally)
  install(TARGETS pagetally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  pagetally_gzipped(pagetally.1.in pagetally.1.gz)
  list(APPEND pagetally_gzipped_files ${pagetally_packaging_bin}/pagetally.1.gz)
  install(FILES ${pagetally_packaging_bin}/pagetally.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${pagetally_packaging_src}/${PAGETALLY_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${pagetally_packaging_bin}/${PAGETALLY_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(icons ${CMAKE_SOURCE_DIR}/resources/icons)
  set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${icons}/diskette.svg DESTINATION ${hicolor}/scalable/apps
          RENAME ${PAGETALLY_APP_ID}.svg)
  foreach(size 16 32)
    install(FILES ${icons}/diskette-${size}.png DESTINATION ${hicolor}/${size}x${size}/apps
            RENAME ${PAGETALLY_APP_ID}.png)
  endforeach()
endif()

add_custom_target(pagetally_compressed_docs ALL DEPENDS ${pagetally_gzipped_files})

# Debian package. dpkg-shlibdeps reads the installed programs and writes Depends, so the
# list follows whatever the build links instead of going stale by hand.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pagetally")
set(CPACK_PACKAGE_VENDOR "Pagetally")
set(CPACK_PACKAGE_CONTACT "${PAGETALLY_CONTACT}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weigh a web document with every local file it pulls in")
# Debian shows the description as it stands, so no line is longer than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Pagetally tells how many bytes a web document really weighs offline: the
document plus every local file that it pulls in through src=, background= and
include references, followed from file to file. One window, in English or
Russian, lists the documents of a directory and reports each file's size and
the totals.

The command pagetally-report prints the same report without a window, and its
exit status tells scripts whether the total stays within a byte budget.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pagetally developers <${PAGETALLY_CONTACT}>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PAGETALLY_HOME_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's SVG icon is drawn by Qt's icon-engine plugin, which no linked library shows.
if(TARGET pagetally)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
endif()
include(CPack)
