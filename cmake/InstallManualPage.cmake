# SPDX-License-Identifier: MIT
# Run by the install: finishes pagetally-report's manual page with the folder where this
# install puts the schemas (under CMAKE_INSTALL_PREFIX, which the install may set), then
# installs it compressed. DESTDIR stays out of the page: it is where files are staged, not
# where they will be found.
if(IS_ABSOLUTE "${PAGETALLY_DATAROOTDIR}")
  set(dataroot "${PAGETALLY_DATAROOTDIR}")
else()
  set(dataroot "${CMAKE_INSTALL_PREFIX}/${PAGETALLY_DATAROOTDIR}")
endif()
# The page shows the folder on a line of its own; roff writes a hyphen as "\-".
string(REPLACE "-" "\\-" PAGETALLY_SCHEMA_DIR "${dataroot}/doc/pagetally")
set(page "${PAGETALLY_MAN_STAGE}/pagetally-report.1")
file(MAKE_DIRECTORY "${PAGETALLY_MAN_STAGE}")
configure_file("${PAGETALLY_MAN_SOURCE}" "${page}" @ONLY)
# -n leaves the name and time out, so the bytes depend on the prefix alone.
execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page}")
endif()
if(IS_ABSOLUTE "${PAGETALLY_MANDIR}")
  set(mandir "${PAGETALLY_MANDIR}")
else()
  set(mandir "${CMAKE_INSTALL_PREFIX}/${PAGETALLY_MANDIR}")
endif()
file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE FILES "${page}.gz")
